#pragma once
// Paths through points: the course's splines.
//
// A SplineComputer holds its points local to its object, so a path moves,
// turns and scales with it; every result is in the world. Percent runs from 0
// at the first point to 1 at the last, in proportion to the length travelled
// along the path (a closed path returns to its first point at 1).
//
// Kinds: Linear (straight segments), CatmullRom (a curve through every point;
// an open path's ends continue as if mirrored), Bezier (cubic segments: from a point,
// toward its `tangent2`, from the next point's `tangent`, to that point; the
// handles are local positions as well).
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

struct SplinePoint {
    Vector3 position;
    Vector3 tangent;   // Bezier handle before the point
    Vector3 tangent2;  // Bezier handle after the point
    Vector3 normal{0, 1, 0};  // the up direction the samples lean toward
};

// One place on a path: where, which way along it, and its frame.
struct SplineSample {
    float percent = 0;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
};

class SplineComputer : public Copyable<SplineComputer> {
public:
    enum class Type { Linear = 0, CatmullRom = 1, Bezier = 2 };

    Type type() const { return type_; }
    void setType(Type t);
    bool isClosed() const { return closed_; }
    void setClosed(bool closed);
    const std::vector<SplinePoint>& points() const { return points_; }
    void SetPoints(std::vector<SplinePoint> points);
    // Points from local positions alone (Bezier handles on the points themselves).
    void SetPoints(const std::vector<Vector3>& positions);
    int pointCount() const { return int(points_.size()); }

    // The sample at `percent` (clamped to 0..1). A path of no points samples
    // its object's position and axes; one of a single point, that point.
    SplineSample Evaluate(float percent) const;
    Vector3 EvaluatePosition(float percent) const { return Evaluate(percent).position; }
    // The nearest place on the path to the world point `point`.
    SplineSample Project(const Vector3& point) const;
    // The path's length in the world.
    float CalculateLength() const;

    // Curve pieces between samples per segment: more follows a curve closer.
    static constexpr int kSamplesPerSegment = 24;

private:
    struct Cache {
        Matrix4x4 world;
        std::vector<float> params;    // curve parameter of each sample: segment + fraction
        std::vector<Vector3> points;  // world position of each sample
        std::vector<float> distance;  // length travelled up to each sample
        bool valid = false;
    };
    int segmentCount() const;
    // Local position and derivative at curve parameter `u` (segment + fraction).
    Vector3 localAt(float u, Vector3* derivative) const;
    Vector3 localNormalAt(float u) const;
    const Cache& cache() const;
    SplineSample sampleAt(float u, float percent) const;
    float percentOf(float u) const;
    float paramOf(float percent) const;

    Type type_ = Type::CatmullRom;
    bool closed_ = false;
    std::vector<SplinePoint> points_;
    mutable Cache cache_;
};

}  // namespace platform
