// Navigation on Recast (the mesh build) and Detour (the mesh, its queries and
// the crowd that moves the agents).
//
// One world holds the mesh, a query object and the crowd; a build replaces all
// three and raises the mesh version, so every agent is put on the new crowd at
// its next step. The navigation step (Engine.cpp, right after the updates)
// walks the agents in the order they were enabled.
#include "platform/world/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <fmt/format.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"

namespace platform {
namespace {

constexpr int kMaxAgents = 256;
// Also sets the box searched for the mesh point nearest an agent or a
// destination: twice this across, 1.5 times it up and down.
constexpr float kMaxAgentRadius = 2.0f;
// A transform this far from where the agent last put it was moved by
// something else: the agent goes there.
constexpr float kMovedAway = 1e-3f;
constexpr unsigned short kWalkableFlag = 1;
// A destination moved less than this from the last one keeps the path and
// only moves its end.
constexpr float kSlideTarget = 1.0f;

// The query and the crowd keep raw pointers to the mesh, so it has to go last: clear() sees to
// that, and so does destruction, which runs against the order of declaration. The version tells an
// agent whether its crowdIndex belongs to the crowd now in place.
struct NavWorld {
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, dtFreeNavMesh};
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query{nullptr, dtFreeNavMeshQuery};
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd{nullptr, dtFreeCrowd};
    NavMeshBuildSettings settings;
    std::uint32_t version = 1;
    int polygons = 0;
    std::vector<std::weak_ptr<Component>> agents;  // enabled ones, in order

    void clear() {
        crowd.reset();
        query.reset();
        mesh.reset();
        polygons = 0;
        ++version;
    }
};
NavWorld& world() {
    static NavWorld w;
    return w;
}

// The mesh data of the latest build and what it was built from.
struct BuildCache {
    bool valid = false;
    std::vector<float> vertices;
    std::vector<int> indices;
    NavMeshBuildSettings settings;
    std::vector<unsigned char> data;
    int polygons = 0;
};
BuildCache& buildCache() {
    static BuildCache c;
    return c;
}

// Decides whether the cached mesh may be reused. A new build setting has to be compared here too,
// or changing it would bring back the old mesh.
bool same(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlope == b.agentMaxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

void toDt(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 fromDt(const float* p) { return {p[0], p[1], p[2]}; }

// The polygon nearest `p` within the given half extents, and the point on it.
bool nearest(const Vector3& p, const float* halfExtents, dtPolyRef& ref, Vector3& on) {
    auto& w = world();
    if (!w.query || !w.crowd) return false;
    float pos[3], nearestPt[3];
    toDt(p, pos);
    ref = 0;
    // A search that finds nothing still succeeds, with ref at 0, so both are tested below. Filter
    // 0 is the one the agents path with (queryFilterType in paramsOf), so the point lies on a
    // polygon they may use.
    const dtStatus s = w.query->findNearestPoly(pos, halfExtents, w.crowd->getFilter(0), &ref, nearestPt);
    if (dtStatusFailed(s) || ref == 0) return false;
    on = fromDt(nearestPt);
    return true;
}

// With kMaxAgentRadius 2 the half extents are 4, 3, 4, so a point 5 units beside the mesh finds
// nothing.
bool nearestForAgent(const Vector3& p, dtPolyRef& ref, Vector3& on) {
    auto& w = world();
    if (!w.crowd) return false;
    return nearest(p, w.crowd->getQueryHalfExtents(), ref, on);
}

Vector3 cross(const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); }

}  // namespace

// --- Source ---

void NavMeshSource::addTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3* outward) {
    // Recast counts the face whose normal (b - a) x (c - a) points up as walkable.
    const Vector3 n = cross(b - a, c - a);
    // For a (0,0,0), b (1,0,0), c (0,0,1) the normal is (0,-1,0): without outward, b and c swap
    // and the face can be ground. With outward, a face that should point down is kept that way and
    // isn't walkable.
    const bool flip = outward ? Vector3::Dot(n, *outward) < 0 : n.y < 0;
    const int base = int(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(flip ? c : b);
    vertices_.push_back(flip ? b : c);
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Triangles are faced up whatever their winding in the input. A bad index drops just its own
// triangle, and one or two indices left over count as one more: 7 good indices give two triangles
// and one dropped.
void NavMeshSource::addTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    int dropped = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const int n = int(vertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        addTriangle(vertices[std::size_t(a)], vertices[std::size_t(b)], vertices[std::size_t(c)], nullptr);
    }
    if (indices.size() % 3 != 0) ++dropped;
    if (dropped > 0)
        Debug::LogWarning(fmt::format("NavMeshSource: {} triangle(s) with an index out of range left out", dropped));
}

void NavMeshSource::addBox(const Transform& t, const Vector3& center, const Vector3& size) {
    const Matrix4x4& m = t.localToWorldMatrix();
    const Vector3 h = size * 0.5f;
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                            center.z + ((i & 4) ? h.z : -h.z)};
        corner[i] = m.MultiplyPoint3x4(local);
    }
    // The way from the middle to a face is its outward side after the transform. A negative scale
    // mirrors the winding, and the underside must go on facing down, so neither the winding nor
    // the up direction would do.
    const Vector3 mid = m.MultiplyPoint3x4(center);
    // Faces by corner bits: -x, +x, -y, +y, -z, +z.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (auto& f : faces) {
        const Vector3 faceMid = (corner[f[0]] + corner[f[1]] + corner[f[2]] + corner[f[3]]) * 0.25f;
        const Vector3 out = faceMid - mid;
        addTriangle(corner[f[0]], corner[f[1]], corner[f[2]], &out);
        addTriangle(corner[f[0]], corner[f[2]], corner[f[3]], &out);
    }
}

// No outward side is passed, so the plane faces up even when the transform turns it over.
void NavMeshSource::addPlane(const Transform& t, const Vector2& size) {
    const Matrix4x4& m = t.localToWorldMatrix();
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const Vector3 a = m.MultiplyPoint3x4({-hx, 0, -hz}), b = m.MultiplyPoint3x4({-hx, 0, hz}),
                  c = m.MultiplyPoint3x4({hx, 0, hz}), d = m.MultiplyPoint3x4({hx, 0, -hz});
    addTriangle(a, b, c, nullptr);
    addTriangle(a, c, d, nullptr);
}

// --- Mesh ---

namespace {

// Frees the stages reached so far on whichever return ends the build; the rcFree functions accept
// null for the others.
struct RecastParts {
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Clears the world as well as logging: a crowd whose init failed would otherwise still make
// exists() true.
bool fail(const std::string& why) {
    Debug::LogError("NavMesh: build failed: " + why);
    world().clear();
    return false;
}

bool finite(const NavMeshBuildSettings& s) {
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
        if (!std::isfinite(v)) return false;
    return s.cellSize > 0 && s.cellHeight > 0 && s.agentHeight > 0 && s.agentRadius >= 0 && s.agentMaxClimb >= 0;
}

}  // namespace

// The old mesh goes first, so a failed build leaves none, and agents stay off until a later one
// works. Then the tile data is copied from the cache or built, and the mesh, query and crowd are
// set up on it in that order.
bool NavMesh::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
    auto& w = world();
    w.clear();
    if (source.empty()) return fail("no ground given");
    if (!finite(settings)) return fail("settings out of range");
    const auto& verts = source.vertices();
    const auto& tris = source.indices();
    for (auto& v : verts)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return fail("a ground point is not finite");
    std::vector<float> vflat;
    vflat.reserve(verts.size() * 3);
    for (auto& v : verts) vflat.insert(vflat.end(), {v.x, v.y, v.z});
    const int nv = int(verts.size()), nt = int(tris.size() / 3);

    // Every level builds the same arena again: the finished mesh of the last
    // ground and settings is kept and reused, so only a new ground is rasterised.
    auto& cache = buildCache();
    // Compared value by value, so the same ground in another triangle order is built again. A
    // failed build doesn't touch the cache, and the last finished mesh stays usable.
    const bool cached = cache.valid && cache.vertices == vflat && cache.indices == tris && same(cache.settings, settings);
    unsigned char* data = nullptr;
    int dataSize = 0;
    int polygons = 0;
    if (cached) {
        dataSize = int(cache.data.size());
        // The mesh takes this block over and frees it with dtFree, and also writes its links into
        // it. So it needs a dtAlloc copy, not a pointer into the cache.
        data = static_cast<unsigned char*>(dtAlloc(std::size_t(dataSize), DT_ALLOC_PERM));
        if (!data) return fail("mesh data");
        std::memcpy(data, cache.data.data(), cache.data.size());
        polygons = cache.polygons;
    } else {
        rcConfig cfg{};
        cfg.cs = settings.cellSize;
        cfg.ch = settings.cellHeight;
        cfg.walkableSlopeAngle = std::clamp(settings.agentMaxSlope, 0.0f, 90.0f);
        // Height and radius round up and climb rounds down, so that rounding errs on the strict
        // side. With ch and cs 0.25, height 1.9 gives 8 cells (from 7.6), radius 0.6 gives 3 (2.4)
        // and climb 0.4 gives 1 (1.6). Recast needs a height of at least 3.
        cfg.walkableHeight = std::max(3, int(std::ceil(settings.agentHeight / cfg.ch)));
        cfg.walkableClimb = int(std::floor(settings.agentMaxClimb / cfg.ch));
        cfg.walkableRadius = int(std::ceil(settings.agentRadius / cfg.cs));
        cfg.maxEdgeLen = int(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        // Both areas are counted in cells: with cs 0.25, 64 cells are 4 square units and 400 cells
        // are 25.
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        cfg.detailSampleDist = cfg.cs * 6;
        cfg.detailSampleMaxError = cfg.ch;
        rcCalcBounds(vflat.data(), nv, cfg.bmin, cfg.bmax);
        // Flat ground has bounds of no height; this leaves an agent's height of room above the
        // top.
        cfg.bmax[1] += settings.agentHeight;
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        if (cfg.width <= 0 || cfg.height <= 0) return fail("the ground has no area");
        // Multiplied as doubles because the int product could overflow. At cs 0.25 a ground of
        // 1000 by 1000 units gives 4000 x 4000 = 16e6 cells and just passes.
        if (double(cfg.width) * double(cfg.height) > 16e6) return fail("the ground is too large for the cell size");

        rcContext ctx(false);
        RecastParts r;
        r.hf = rcAllocHeightfield();
        if (!r.hf || !rcCreateHeightfield(&ctx, *r.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return fail("heightfield");
        std::vector<unsigned char> areas(std::size_t(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vflat.data(), nv, tris.data(), nt, areas.data());
        if (!rcRasterizeTriangles(&ctx, vflat.data(), nv, tris.data(), areas.data(), nt, *r.hf, cfg.walkableClimb))
            return fail("rasterising");
        // The order counts: this pass makes low steps walkable again, so after the ledge pass it
        // would bring back spans that one had ruled out.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.hf);
        r.chf = rcAllocCompactHeightfield();
        if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.hf, *r.chf))
            return fail("compact heightfield");
        // Takes walkableRadius cells off the edges, leaving where an agent's centre may go. Ground
        // narrower than the agent vanishes here and ends in the nothing-walkable failure. The
        // regions are built from what is left, so this has to come before them.
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return fail("erosion");
        if (!rcBuildDistanceField(&ctx, *r.chf)) return fail("distance field");
        if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
        r.cset = rcAllocContourSet();
        if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
            return fail("contours");
        r.pmesh = rcAllocPolyMesh();
        if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return fail("polygons");
        r.dmesh = rcAllocPolyMeshDetail();
        if (!r.dmesh ||
            !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
            return fail("detail mesh");
        if (r.pmesh->npolys <= 0) return fail("nothing walkable (is the ground wider than the agent?)");
        // Vertex indices are 16 bits wide, and 0xffff stands for no vertex.
        if (r.pmesh->nverts >= 0xffff) return fail("too many vertices for one tile");
        // Detour's query filter refuses a polygon whose flags are 0, so one without the flag can't
        // be found or crossed.
        for (int i = 0; i < r.pmesh->npolys; ++i)
            r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

        dtNavMeshCreateParams params{};
        params.verts = r.pmesh->verts;
        params.vertCount = r.pmesh->nverts;
        params.polys = r.pmesh->polys;
        params.polyAreas = r.pmesh->areas;
        params.polyFlags = r.pmesh->flags;
        params.polyCount = r.pmesh->npolys;
        params.nvp = r.pmesh->nvp;
        params.detailMeshes = r.dmesh->meshes;
        params.detailVerts = r.dmesh->verts;
        params.detailVertsCount = r.dmesh->nverts;
        params.detailTris = r.dmesh->tris;
        params.detailTriCount = r.dmesh->ntris;
        params.walkableHeight = settings.agentHeight;
        params.walkableRadius = settings.agentRadius;
        params.walkableClimb = settings.agentMaxClimb;
        rcVcopy(params.bmin, r.pmesh->bmin);
        rcVcopy(params.bmax, r.pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("mesh data");
        polygons = r.pmesh->npolys;
        cache.valid = true;
        cache.vertices = vflat;
        cache.indices = tris;
        cache.settings = settings;
        cache.data.assign(data, data + dataSize);
        cache.polygons = polygons;
    }

    w.mesh.reset(dtAllocNavMesh());
    if (!w.mesh || dtStatusFailed(w.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (!w.mesh) dtFree(data);
        return fail("mesh");
    }
    w.query.reset(dtAllocNavMeshQuery());
    if (!w.query || dtStatusFailed(w.query->init(w.mesh.get(), 2048))) return fail("query");
    w.crowd.reset(dtAllocCrowd());
    // kMaxAgents is a hard limit: with 256 agents on the crowd, the next gets a negative index in
    // joinCrowd and tries again at its later steps.
    if (!w.crowd || !w.crowd->init(kMaxAgents, kMaxAgentRadius, w.mesh.get())) return fail("crowd");
    // Avoidance sampled coarsely (5 directions, 2 rings, 1 refinement): enough to
    // pass each other on an open field, and what keeps a full battle cheap.
    dtObstacleAvoidanceParams avoid = *w.crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    w.crowd->setObstacleAvoidanceParams(0, &avoid);
    w.settings = settings;
    w.polygons = polygons;
    return true;
}

void NavMesh::Clear() { world().clear(); }
bool NavMesh::exists() { return world().crowd != nullptr; }
int NavMesh::polygonCount() { return world().polygons; }

bool NavMesh::SamplePosition(const Vector3& source, Vector3& hit, float maxDistance) {
    if (!exists() || !(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
    const float ext[3] = {maxDistance, std::max(maxDistance, world().settings.agentHeight * 2), maxDistance};
    dtPolyRef ref = 0;
    Vector3 on;
    if (!nearest(source, ext, ref, on)) return false;
    const float dx = on.x - source.x, dz = on.z - source.z;
    // The search box has corners but the limit is a circle: with maxDistance 1, a point 0.9 off in
    // both x and z gives 1.62 and is refused. Height isn't counted, so the hit may lie further up
    // or down than maxDistance, as far as the box reaches.
    if (dx * dx + dz * dz > maxDistance * maxDistance + 1e-6f) return false;
    hit = on;
    return true;
}

int NavMesh::agentCount() {
    auto& w = world();
    if (!w.crowd) return 0;
    int n = 0;
    for (int i = 0; i < w.crowd->getAgentCount(); ++i)
        if (const dtCrowdAgent* ag = w.crowd->getAgent(i); ag && ag->active) ++n;
    return n;
}

// --- Agent ---

namespace {

// May be called again at no cost, as disabling, destroying and the destructor do: the index is -1
// after the first call. An index from an older mesh is just forgotten, since in the present crowd
// that number may be another agent's. Clearing targetSent has the path asked for again after a
// rejoin.
void leaveCrowd(NavMeshAgent& a) {
    auto& rt = a.runtime();
    auto& w = world();
    if (rt.crowdIndex >= 0 && w.crowd && rt.meshVersion == w.version) w.crowd->removeAgent(rt.crowdIndex);
    rt.crowdIndex = -1;
    rt.velocity = {};
    rt.targetSent = false;
}

dtCrowdAgentParams paramsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    // Non-finite fields are replaced, as a NaN could spread through the crowd's sums to the
    // neighbours. The radius is capped at what the crowd was set up for. Radius 0.5 gives a
    // neighbour range of 4 and a path shortening range of 15.
    p.radius = std::clamp(std::isfinite(a.radius) ? a.radius : 0.5f, 0.01f, kMaxAgentRadius);
    p.height = std::max(0.01f, std::isfinite(a.height) ? a.height : 2.0f);
    p.maxAcceleration = std::max(0.0f, std::isfinite(a.acceleration) ? a.acceleration : 0.0f);
    p.maxSpeed = std::max(0.0f, std::isfinite(a.speed) ? a.speed : 0.0f);
    p.collisionQueryRange = p.radius * 8;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Puts the agent on the crowd at its transform's position (nearest mesh point).
bool joinCrowd(NavMeshAgent& a) {
    auto& w = world();
    auto& rt = a.runtime();
    if (!w.crowd) return false;
    dtPolyRef ref = 0;
    Vector3 on;
    const Vector3 at = a.transform().position();
    if (!nearestForAgent(at, ref, on)) {
        if (rt.meshVersion != w.version)  // once per mesh
            Debug::LogWarning(fmt::format("NavMeshAgent on '{}': no navigation mesh near ({}, {}, {})", a.name(),
                                          at.x, at.y, at.z));
        // Marks this mesh as tried. crowdIndex stays -1, so later steps go on trying to join, but
        // without the warning.
        rt.meshVersion = w.version;
        return false;
    }
    float pos[3];
    toDt(on, pos);
    const dtCrowdAgentParams p = paramsOf(a);
    const int idx = w.crowd->addAgent(pos, &p);
    rt.meshVersion = w.version;
    if (idx < 0) {
        Debug::LogWarning(fmt::format("NavMeshAgent on '{}': the crowd is full", a.name()));
        return false;
    }
    rt.crowdIndex = idx;
    rt.targetSent = false;
    // Has to match the position written below, or the next step would take the snap onto the mesh
    // for a move by something else.
    rt.lastWritten = on;
    a.transform().setPosition(on);
    return true;
}

// The list doesn't keep agents alive. One disabled and enabled again between two steps is still
// registered and keeps its place; one that a step has dropped goes to the end.
void registerAgent(NavMeshAgent& a) {
    auto& rt = a.runtime();
    if (rt.registered) return;
    rt.registered = true;
    world().agents.push_back(a.weak_from_this());
}

// The way left: along the corners the crowd steers by, then straight on to
// the target when the corners stop short of it.
float remainingOf(const dtCrowdAgent& ag, const Vector3& target) {
    // From (0,0,0) by corners (3,0,0) and (3,0,4), the last flagged as the end, the way is 3 + 4 =
    // 7. The crowd keeps only the next few corners, so on a long winding path the straight rest
    // makes the result too short.
    Vector3 at = fromDt(ag.npos);
    float d = 0;
    bool reachedEnd = false;
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vector3 c = fromDt(&ag.cornerVerts[i * 3]);
        d += Vector3::Distance(at, c);
        at = c;
        if (ag.cornerFlags[i] & DT_STRAIGHTPATH_END) reachedEnd = true;
    }
    if (!reachedEnd) d += Vector3::Distance(at, target);
    return d;
}

// Turns the object about the world's up axis toward `dir`, by at most `maxDegrees`.
void turnToward(Transform& t, const Vector3& dir, float maxDegrees) {
    // Hardly any sideways movement gives no heading, nor does facing straight up or down. The
    // negated test also stops NaN and a negative limit, which would cross the bounds of the clamp.
    if (dir.x * dir.x + dir.z * dir.z < 1e-6f || !(maxDegrees > 0)) return;
    const Vector3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return;
    constexpr float kRadToDeg = 57.29577951308232f;
    const float have = std::atan2(f.x, f.z) * kRadToDeg;
    const float want = std::atan2(dir.x, dir.z) * kRadToDeg;
    // Takes the short way round: from 170 to -170 is -340, which becomes 20. With a limit of 6 the
    // object turns by 6 in this step.
    float delta = std::remainder(want - have, 360.0f);
    delta = std::clamp(delta, -maxDegrees, maxDegrees);
    if (std::fabs(delta) < 1e-4f) return;
    t.setRotation(Quaternion::AngleAxis(delta, Vector3::up()) * t.rotation());
}

// Asks the crowd for the agent's next move: no velocity, or along the way to
// its target.
void steerAgent(NavMeshAgent& a, const dtCrowdAgent* ag) {
    auto& w = world();
    auto& rt = a.runtime();
    const float zero[3] = {0, 0, 0};
    // braking means that a zero velocity has been asked for and still stands, so it is asked for
    // only on the change.
    if (!rt.hasTarget) {
        if (!rt.braking) w.crowd->requestMoveVelocity(rt.crowdIndex, zero);
        rt.braking = true;
        rt.remaining = 0;
        return;
    }
    const Vector3 pos = fromDt(ag->npos);
    // The corners lead to the target only once it has been sent and no brake has replaced it.
    // Until then the straight distance has to do.
    const bool following = rt.targetSent && !rt.braking;
    rt.remaining = following ? remainingOf(*ag, rt.target) : Vector3::Distance(pos, rt.target);
    // With stoppingDistance 2 an agent 1.9 away brakes; when its target moves to 3 away it sets
    // off again. The zero velocity has replaced the path by then, so braking always leads to a new
    // plan below.
    const bool inside = rt.remaining <= std::max(0.0f, a.stoppingDistance) + 1e-4f;
    if (a.isStopped || inside) {
        if (!rt.braking) w.crowd->requestMoveVelocity(rt.crowdIndex, zero);
        rt.braking = true;
        return;
    }
    if (rt.braking || !rt.targetSent) {
        dtPolyRef ref = 0;
        Vector3 on;
        if (!nearestForAgent(rt.target, ref, on)) {
            rt.hasTarget = false;
            return;
        }
        float tp[3];
        toDt(on, tp);
        // A target that moved a little (a chased fighter) slides the end of the
        // path along the mesh; anything else plans the way anew.
        dtCrowdAgent* edit = w.crowd->getEditableAgent(rt.crowdIndex);
        // targetPos follows every slide, so a target moving 0.1 a step goes on sliding, while a
        // jump of 3 is planned anew.
        const bool slide = !rt.braking && edit && edit->targetState == DT_CROWDAGENT_TARGET_VALID &&
                           edit->corridor.getPathCount() > 0 &&
                           Vector3::Distance(fromDt(edit->targetPos), on) < kSlideTarget;
        if (slide && edit->corridor.moveTargetPosition(tp, w.query.get(), w.crowd->getFilter(0))) {
            // Read back from the corridor, whose end moves along the mesh and may stop at an edge
            // short of tp. The crowd replans by targetPos and targetRef, so without this it would
            // head for the old point.
            dtVcopy(edit->targetPos, edit->corridor.getTarget());
            edit->targetRef = edit->corridor.getLastPoly();
        } else {
            w.crowd->requestMoveTarget(rt.crowdIndex, ref, tp);
        }
        rt.targetSent = true;
        rt.braking = false;
    }
}

// The agent's parameters, once its step has asked for its move. One asked for
// no velocity at all has nothing to steer toward: its avoidance would sample a
// circle of radius 0 and its separation be scaled to nothing, so both are left
// out (it still stands in the others' way as before).
void sendParameters(NavMeshAgent& a) {
    // Sent at each step, so a changed speed or radius takes hold at the next one. It reads what
    // steerAgent has just set, and so has to follow it.
    auto& w = world();
    auto& rt = a.runtime();
    dtCrowdAgentParams p = paramsOf(a);
    const dtCrowdAgent* ag = w.crowd->getAgent(rt.crowdIndex);
    if (rt.braking && ag && ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY && ag->targetPos[0] == 0 &&
        ag->targetPos[1] == 0 && ag->targetPos[2] == 0)
        p.updateFlags &= ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);
    w.crowd->updateAgentParameters(rt.crowdIndex, &p);
}

// Losing the crowd slot, by a rebuild or a move from outside, doesn't lose the destination:
// hasTarget stays while targetSent falls, so after rejoining the agent plans the way from its new
// place.
void stepAgent(NavMeshAgent& a, float dt) {
    auto& w = world();
    auto& rt = a.runtime();
    if (rt.crowdIndex >= 0 && rt.meshVersion != w.version) rt.crowdIndex = -1;  // the crowd was replaced
    if (rt.crowdIndex < 0 && !joinCrowd(a)) return;
    // Moved by something else: put it there.
    if (Vector3::Distance(a.transform().position(), rt.lastWritten) > kMovedAway) {
        leaveCrowd(a);
        if (!joinCrowd(a)) return;
    }
    const dtCrowdAgent* ag = w.crowd->getAgent(rt.crowdIndex);
    if (!ag || !ag->active) {
        rt.crowdIndex = -1;
        return;
    }
    steerAgent(a, ag);
    if (rt.crowdIndex >= 0) sendParameters(a);
}

}  // namespace

// The runtime state isn't copied: two agents with the same crowd index would steer and remove each
// other.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Copyable<NavMeshAgent>(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      isStopped(other.isStopped) {}

NavMeshAgent::~NavMeshAgent() { leaveCrowd(*this); }

void NavMeshAgent::OnEnable() { registerAgent(*this); }

void NavMeshAgent::OnDisable() {
    leaveCrowd(*this);
    rt_.hasTarget = false;
}

void NavMeshAgent::OnDestroy() {
    leaveCrowd(*this);
    rt_.hasTarget = false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isActiveAndEnabled() || isDestroyed() || !NavMesh::exists()) return false;
    registerAgent(*this);
    // The same point again (a standing target asked for every frame) changes nothing.
    if (rt_.hasTarget && rt_.askedVersion == world().version && Vector3::Distance(target, rt_.asked) < 1e-4f)
        return true;
    // The check above spares the search while the asked point and the mesh are unchanged. Here the
    // point found on the mesh decides: two points outside that land on the same edge point keep
    // the path. If nothing is found, the earlier target stays.
    dtPolyRef ref = 0;
    Vector3 on;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z) ||
        !nearestForAgent(target, ref, on))
        return false;
    // A new point is sent on at the next step; the same point again changes nothing.
    if (!rt_.hasTarget || Vector3::Distance(on, rt_.target) > 1e-3f) rt_.targetSent = false;
    rt_.hasTarget = true;
    rt_.target = on;
    rt_.asked = target;
    rt_.askedVersion = world().version;
    return true;
}

// The crowd isn't told here; the next step sees no target and brakes the agent.
void NavMeshAgent::ResetPath() {
    rt_.hasTarget = false;
    rt_.targetSent = false;
    rt_.remaining = 0;
}

// With no mesh near the position the agent stays where it is. Otherwise it changes its crowd slot
// at once, without waiting for a step, and a destination it had is planned again from the new
// place.
bool NavMeshAgent::Warp(const Vector3& position) {
    if (!isActiveAndEnabled() || !NavMesh::exists()) return false;
    dtPolyRef ref = 0;
    Vector3 on;
    if (!nearestForAgent(position, ref, on)) return false;
    leaveCrowd(*this);
    transform().setPosition(on);
    registerAgent(*this);
    return joinCrowd(*this);
}

bool NavMeshAgent::hasPath() const { return rt_.hasTarget; }

Vector3 NavMeshAgent::destination() const {
    if (rt_.hasTarget) return rt_.target;
    return isDestroyed() ? Vector3{} : transform().position();
}

// Measured by the navigation step, so the distance to a destination just set shows after the next
// one.
float NavMeshAgent::remainingDistance() const { return rt_.hasTarget ? rt_.remaining : 0; }

Vector3 NavMeshAgent::velocity() const { return rt_.crowdIndex >= 0 ? rt_.velocity : Vector3{}; }

// After a rebuild the old index can stay at 0 or above until the agent's next step, hence the
// version test.
bool NavMeshAgent::isOnNavMesh() const { return rt_.crowdIndex >= 0 && rt_.meshVersion == world().version; }

}  // namespace platform

namespace host::engine {

void stepNavigation() {
    using namespace platform;
    // Cleans the list, has the agents ask for their moves, moves them in one crowd update and then
    // writes the transforms. As the asking comes first for all, the update weighs up every agent's
    // wish at once.
    auto& w = world();
    if (w.agents.empty()) return;
    const float dt = Time::deltaTime();
    // Off the crowd: gone, disabled or inactive agents.
    std::vector<NavMeshAgent*> live;
    std::erase_if(w.agents, [&](const std::weak_ptr<Component>& wp) {
        // This runs before the mesh and dt checks, so agents leave the list even while there is no
        // mesh or time stands still. registered falls with it, or enabling one again wouldn't put
        // it back.
        auto c = wp.lock();
        auto* a = static_cast<NavMeshAgent*>(c.get());
        if (!a) return true;
        if (a->isDestroyed() || !a->isActiveAndEnabled()) {
            leaveCrowd(*a);
            a->runtime().hasTarget = false;
            a->runtime().registered = false;
            return true;
        }
        live.push_back(a);
        return false;
    });
    if (!w.crowd || live.empty() || !(dt > 0)) return;
    for (auto* a : live) guarded([&] { stepAgent(*a, dt); });
    w.crowd->update(dt, nullptr);
    for (auto* a : live) {
        auto& rt = a->runtime();
        if (rt.crowdIndex < 0) continue;
        const dtCrowdAgent* ag = w.crowd->getAgent(rt.crowdIndex);
        if (!ag || !ag->active) continue;
        const Vector3 pos = fromDt(ag->npos);
        rt.velocity = fromDt(ag->vel);
        // Noted along with the transform, so that the next step doesn't take the agent's own move
        // for one from outside.
        rt.lastWritten = pos;
        a->transform().setPosition(pos);
        turnToward(a->transform(), rt.velocity, a->angularSpeed * dt);
        if (rt.hasTarget && rt.targetSent && !rt.braking) rt.remaining = remainingOf(*ag, rt.target);
    }
}

}  // namespace host::engine

// A fresh process has no mesh and no agent.
TANDREL_PROCESS_RESET(resetNavigation) {
    auto& w = platform::world();
    w.agents.clear();
    // Raises the version instead of setting it back, so an index from before doesn't match a later
    // crowd. The build cache stays, as Build checks it against the ground and settings anyway.
    w.clear();
}
