// Spline paths: evaluation on the curve, and a table of samples (world
// positions with the length travelled) for percent, length and projection.
#include "platform/world/SplineComputer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Compares exactly, so the slightest move of the transform counts as a change and makes the sample
// table stale.
bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (a.m[c][r] != b.m[c][r]) return false;
    return true;
}

// The closest point to `p` on the segment a-b, as a fraction along it.
float closestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // The two ends practically coincide, so the start is taken and no division by almost zero
    // takes place.
    if (len2 < 1e-12f) return 0.0f;
    return std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

}  // namespace

void SplineComputer::setType(Type t) {
    type_ = t;
    // The samples depend on the type, as on the points and the closed flag, so each setter drops
    // them; the next call of cache() rebuilds the table.
    cache_.valid = false;
}

void SplineComputer::setClosed(bool closed) {
    closed_ = closed;
    cache_.valid = false;
}

void SplineComputer::SetPoints(std::vector<SplinePoint> points) {
    points_ = std::move(points);
    cache_.valid = false;
}

void SplineComputer::SetPoints(const std::vector<Vector3>& positions) {
    std::vector<SplinePoint> pts;
    pts.reserve(positions.size());
    // Both handles lie on the point itself, which makes a Bezier path run straight from point to
    // point.
    for (const auto& p : positions) pts.push_back({p, p, p, Vector3::up()});
    SetPoints(std::move(pts));
}

int SplineComputer::segmentCount() const {
    const int n = int(points_.size());
    if (n < 2) return 0;
    // A closed path has one more segment, from the last point back to the first: four points give
    // four segments, or three when open.
    return closed_ ? n : n - 1;
}

Vector3 SplineComputer::localAt(float u, Vector3* derivative) const {
    const int n = int(points_.size());
    const int segs = segmentCount();
    // The whole part of u picks the segment and the rest the place in it: 2.25 is a quarter into
    // segment 2. The end of the path, u equal to segs, becomes the last segment at t = 1. At least
    // one segment is required, or the clamp's bounds would cross.
    int s = std::clamp(int(std::floor(u)), 0, segs - 1);
    const float t = std::clamp(u - float(s), 0.0f, 1.0f);
    auto at = [&](int i) -> Vector3 {
        // The double remainder also wraps negative indices: with four points, -1 becomes 3.
        if (closed_) return points_[std::size_t(((i % n) + n) % n)].position;
        if (i < 0) return points_[0].position * 2.0f - points_[1].position;  // mirrored ends
        if (i >= n) return points_[std::size_t(n - 1)].position * 2.0f - points_[std::size_t(n - 2)].position;
        return points_[std::size_t(i)].position;
    };
    const Vector3 p1 = at(s), p2 = at(s + 1);
    Vector3 pos, d;
    switch (type_) {
        case Type::Linear:
            pos = Vector3::LerpUnclamped(p1, p2, t);
            d = p2 - p1;
            break;
        case Type::CatmullRom: {
            const Vector3 p0 = at(s - 1), p3 = at(s + 2);
            // Coefficients of the cubic, doubled and halved again below. At t = 0 the result is p1
            // and at t = 1 it is p2, so the curve passes through its points; p0 and p3 only shape
            // it.
            const Vector3 a = p1 * 2.0f, b = p2 - p0, c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3,
                          e = p1 * 3.0f - p0 - p2 * 3.0f + p3;
            pos = (a + b * t + c * (t * t) + e * (t * t * t)) * 0.5f;
            d = (b + c * (2.0f * t) + e * (3.0f * t * t)) * 0.5f;
            break;
        }
        case Type::Bezier: {
            // The curve leaves by the first point's tangent2 and arrives by the next point's
            // tangent. Both are used as positions, not as offsets from their points.
            const SplinePoint& from = points_[std::size_t(s)];
            const SplinePoint& to = points_[std::size_t((s + 1) % n)];
            const Vector3 A = from.position, B = from.tangent2, C = to.tangent, D = to.position;
            const float m = 1.0f - t;
            pos = A * (m * m * m) + B * (3 * m * m * t) + C * (3 * m * t * t) + D * (t * t * t);
            d = (B - A) * (3 * m * m) + (C - B) * (6 * m * t) + (D - C) * (3 * t * t);
            // Handles on the points leave no direction at the ends: take the chord's.
            if (d.sqrMagnitude() < 1e-12f) d = D - A;
            break;
        }
    }
    if (derivative) *derivative = d;
    return pos;
}

Vector3 SplineComputer::localNormalAt(float u) const {
    const int n = int(points_.size());
    const int segs = segmentCount();
    const int s = std::clamp(int(std::floor(u)), 0, segs - 1);
    const float t = std::clamp(u - float(s), 0.0f, 1.0f);
    // The blend is not of unit length in general; sampleAt normalizes it after taking it to world
    // space.
    return Vector3::LerpUnclamped(points_[std::size_t(s)].normal, points_[std::size_t((s + 1) % n)].normal, t);
}

const SplineComputer::Cache& SplineComputer::cache() const {
    const Matrix4x4& world = transform().localToWorldMatrix();
    // Lengths are measured in world space, so a moved, turned or scaled transform makes the table
    // stale just as new points do.
    if (cache_.valid && sameMatrix(cache_.world, world)) return cache_;
    Cache c;
    c.world = world;
    const int segs = segmentCount();
    if (segs > 0) {
        const int total = segs * kSamplesPerSegment;
        c.params.reserve(std::size_t(total) + 1);
        c.points.reserve(std::size_t(total) + 1);
        c.distance.reserve(std::size_t(total) + 1);
        for (int i = 0; i <= total; ++i) {
            const float u = float(i) / float(kSamplesPerSegment);
            const Vector3 p = world.MultiplyPoint3x4(localAt(u, nullptr));
            // Distances add up the straight pieces between samples, so on a bend the length comes
            // out slightly below the true one.
            c.distance.push_back(c.points.empty() ? 0.0f : c.distance.back() + Vector3::Distance(c.points.back(), p));
            c.params.push_back(u);
            c.points.push_back(p);
        }
    }
    // A path without segments is valid too, with empty tables, so readers must check the sizes
    // first.
    c.valid = true;
    cache_ = std::move(c);
    return cache_;
}

float SplineComputer::CalculateLength() const {
    const Cache& c = cache();
    return c.distance.empty() ? 0.0f : c.distance.back();
}

float SplineComputer::percentOf(float u) const {
    const Cache& c = cache();
    if (c.distance.size() < 2 || !(c.distance.back() > 0)) return 0.0f;
    const float scaled = u * float(kSamplesPerSegment);
    // Capped at the last but one sample so that i + 1 exists; at the end of the path frac is then
    // 1.
    const std::size_t i = std::min(std::size_t(std::max(0.0f, std::floor(scaled))), c.distance.size() - 2);
    const float frac = std::clamp(scaled - float(i), 0.0f, 1.0f);
    const float d = c.distance[i] + (c.distance[i + 1] - c.distance[i]) * frac;
    return std::clamp(d / c.distance.back(), 0.0f, 1.0f);
}

float SplineComputer::paramOf(float percent) const {
    const Cache& c = cache();
    if (c.distance.size() < 2) return 0.0f;
    const float target = percent * c.distance.back();
    // Finds the first sample beyond the target, then blends back from it. With distances 0, 2 and
    // 6, a percent of 0.5 gives target 3, a quarter of the way from the second sample to the
    // third. At percent 1 nothing lies beyond, and the last parameter is returned.
    auto it = std::upper_bound(c.distance.begin(), c.distance.end(), target);
    if (it == c.distance.end()) return c.params.back();
    const std::size_t hi = std::size_t(it - c.distance.begin());
    const std::size_t lo = hi == 0 ? 0 : hi - 1;
    const float span = c.distance[hi] - c.distance[lo];
    const float frac = span > 0 ? (target - c.distance[lo]) / span : 0.0f;
    return c.params[lo] + (c.params[hi] - c.params[lo]) * frac;
}

SplineSample SplineComputer::sampleAt(float u, float percent) const {
    SplineSample s;
    s.percent = percent;
    const Transform& t = transform();
    if (points_.empty()) {
        s.position = t.position();
        s.forward = t.forward();
        s.right = t.right();
        s.up = t.up();
        return s;
    }
    if (points_.size() == 1) {
        s.position = t.TransformPoint(points_[0].position);
        s.forward = t.forward();
        s.right = t.right();
        s.up = t.up();
        return s;
    }
    const Matrix4x4& world = cache().world;
    Vector3 d;
    s.position = world.MultiplyPoint3x4(localAt(u, &d));
    Vector3 forward = world.MultiplyVector(d).normalized();
    // A derivative of zero gives no direction, as where neighbouring points coincide, so the
    // transform's own forward stands in.
    if (forward.sqrMagnitude() == 0.0f) forward = t.forward();
    Vector3 up = world.MultiplyVector(localNormalAt(u)).normalized();
    // The cross product vanishes when the normal runs along the path. The transform's up is tried
    // next, and if that is parallel too, its right axis is used.
    Vector3 right = Vector3::Cross(up, forward).normalized();
    if (right.sqrMagnitude() == 0.0f) right = Vector3::Cross(t.up(), forward).normalized();
    if (right.sqrMagnitude() == 0.0f) right = t.right();
    s.forward = forward;
    s.right = right;
    // Computed anew from the other two axes, because the blended normal need not be perpendicular
    // to the path.
    s.up = Vector3::Cross(forward, right).normalized();
    return s;
}

SplineSample SplineComputer::Evaluate(float percent) const {
    // NaN is caught first because clamp would let it through.
    percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 1.0f);
    if (segmentCount() == 0) return sampleAt(0, percent);
    return sampleAt(paramOf(percent), percent);
}

SplineSample SplineComputer::Project(const Vector3& point) const {
    const Cache& c = cache();
    if (c.points.size() < 2) return sampleAt(0, 0);
    // The nearest piece of the sample polyline...
    float bestD2 = INFINITY, bestU = 0;
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
        const float f = closestOnSegment(c.points[i], c.points[i + 1], point);
        const Vector3 q = Vector3::LerpUnclamped(c.points[i], c.points[i + 1], f);
        const float d2 = (q - point).sqrMagnitude();
        // On a tie the earlier piece wins, so where a path crosses itself the result is the
        // smaller parameter.
        if (d2 < bestD2) {
            bestD2 = d2;
            bestU = c.params[i] + (c.params[i + 1] - c.params[i]) * f;
        }
    }
    // ...then, on a curve, the nearest point of the curve around it.
    if (type_ != Type::Linear) {
        const float step = 1.0f / float(kSamplesPerSegment);
        // The search covers one sample step on either side of the polyline's answer, kept within
        // the path.
        float lo = std::max(0.0f, bestU - step), hi = std::min(c.params.back(), bestU + step);
        auto dist2 = [&](float u) { return (c.world.MultiplyPoint3x4(localAt(u, nullptr)) - point).sqrMagnitude(); };
        // Golden-section search: the ratio lets one of the two probes serve again in the next
        // round, so each round needs one new evaluation. After 24 rounds the interval is about a
        // hundred-thousandth of its first width.
        constexpr float kGolden = 0.618034f;
        float a = hi - (hi - lo) * kGolden, b = lo + (hi - lo) * kGolden;
        float fa = dist2(a), fb = dist2(b);
        for (int i = 0; i < 24; ++i) {
            if (fa < fb) {
                hi = b;
                b = a;
                fb = fa;
                a = hi - (hi - lo) * kGolden;
                fa = dist2(a);
            } else {
                lo = a;
                a = b;
                fa = fb;
                b = lo + (hi - lo) * kGolden;
                fb = dist2(b);
            }
        }
        const float u = 0.5f * (lo + hi);
        // The refined place is taken only if it is nearer than the polyline's point; otherwise the
        // first answer stands.
        if (dist2(u) < bestD2) bestU = u;
    }
    return sampleAt(bestU, percentOf(bestU));
}

}  // namespace platform
