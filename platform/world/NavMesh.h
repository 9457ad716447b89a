#pragma once
// Navigation: one navigation mesh for the level's walkable ground, and agents
// that walk on it as one crowd, steering around each other.
//
// The level set-up collects the ground (walkable triangles, boxes, planes) into
// a NavMeshSource and builds the mesh when the level is made; a new build
// replaces the old mesh. Agents are stepped once per frame right after the
// updates, on scaled time: what an update asks (a new destination) is walked in
// the same frame, and later steps of the frame see the new positions. Each
// agent writes its position into its object's transform and turns the object
// toward where it walks by at most its angular speed; a transform moved by
// anything else puts the agent there (on the mesh) at the next step.
//
// An agent is on the crowd while it is enabled on an active object and a mesh
// exists; disabling it, deactivating or destroying its object takes it off at
// once (it keeps no path). An agent inside its stopping distance of its
// destination brakes and stands.
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

// The agent size and the resolution the mesh is built for. The mesh keeps
// `agentRadius` away from its edges.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;  // steps it walks up
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.2f;        // horizontal resolution, world units
    float cellHeight = 0.1f;      // vertical resolution
};

// The walkable ground of a level, in world space.
class NavMeshSource {
public:
    // Triangles by index into `vertices`, any winding (each counts as its
    // upward face). Triangles with an index out of range are left out, logged.
    void addTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices);
    // A box of `size` about `center` in the object's local space; its upward
    // faces are ground, its sides stand in the way.
    void addBox(const Transform& t, const Vector3& center = {}, const Vector3& size = {1, 1, 1});
    // A flat rectangle of `size` (x, z) about the object's local origin.
    void addPlane(const Transform& t, const Vector2& size = {10, 10});

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }

private:
    void addTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3* outward);
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;  // three per triangle, wound upward (or outward)
};

struct NavMesh {
    // Builds the mesh from `source` and puts every agent on it at its next
    // step. False (logged, and no mesh then) when nothing walkable comes of it.
    static bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings = {});
    static void Clear();
    static bool exists();
    static int polygonCount();
    // The nearest point of the mesh within `maxDistance` of `source`
    // (horizontally; up to twice the agent height vertically).
    static bool SamplePosition(const Vector3& source, Vector3& hit, float maxDistance);
    // Agents on the crowd now.
    static int agentCount();
};

class NavMeshAgent : public Copyable<NavMeshAgent> {
public:
    NavMeshAgent() = default;
    // A copy takes the settings, not the path or the place on the crowd.
    NavMeshAgent(const NavMeshAgent& other);
    ~NavMeshAgent() override;

    float speed = 3.5f;          // units per second
    float acceleration = 8.0f;   // units per second squared
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    // Stands where it is (braking), keeping its destination, while set.
    bool isStopped = false;

    // Heads for the point of the mesh nearest `target`. False when there is no
    // mesh or nothing of it near `target`, and when the agent is not enabled
    // on an active object.
    bool SetDestination(const Vector3& target);
    // Drops the destination; the agent brakes and stands.
    void ResetPath();
    // Places the agent at `position` (on the mesh), keeping its destination.
    bool Warp(const Vector3& position);

    // A destination is set (and not reached off the mesh).
    bool hasPath() const;
    // The destination set (on the mesh), or where the agent stands without one.
    Vector3 destination() const;
    // The length of the way left along the path (0 without one).
    float remainingDistance() const;
    Vector3 velocity() const;
    // On the crowd now.
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The navigation step's bookkeeping (host).
    struct Runtime {
        int crowdIndex = -1;
        std::uint32_t meshVersion = 0;  // the mesh it was put on
        bool hasTarget = false;
        bool targetSent = false;  // asked of the crowd since set
        bool braking = false;     // inside the stopping distance, or stopped
        Vector3 target;
        Vector3 asked;  // the point SetDestination was given last
        std::uint32_t askedVersion = 0;
        Vector3 lastWritten;  // the position it last gave the transform
        Vector3 velocity;
        float remaining = 0;
        bool registered = false;
    };
    Runtime& runtime() { return rt_; }
    const Runtime& runtime() const { return rt_; }

private:
    Runtime rt_;
};

}  // namespace platform
