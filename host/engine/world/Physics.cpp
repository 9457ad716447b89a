// The physics world on Bullet: colliders, rigid bodies and character
// controllers of the scene as Bullet collision objects, stepped after the
// fixed updates of each fixed step, with the contacts of each step delivered
// after it (platform/world/Physics.h).
//
// Each enabled collider has an entry here, numbered in the order it first
// joined (the contact walk's order). Colliders without a rigid body are static
// objects that follow their transforms; Bullet never pairs two of them, which
// gives the rule that a contact needs something that moves. Pairs are read
// from Bullet's contact manifolds after the step, and those of a trigger that
// only need to know whether the shapes touch from a test of their own, made
// while Bullet walks its pairs.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"
#include "platform/world/CharacterController.h"
#include "platform/world/Physics.h"

namespace platform {
namespace {

using A = SceneAccess;

btVector3 bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 fromBt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion fromBt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
Vector3 absv(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet's filter groups. The broadphase only makes the pairs that can ever
// report a contact or push something: a trigger pair needs a moving side, a
// collision pair a simulated body (see `counts`). Two static objects, or two
// that only follow their transforms (character controllers, kinematic bodies),
// are never paired, so a crowd of them costs no pair bookkeeping.
constexpr int kStaticGroup = 1;          // static, solid
constexpr int kMovingGroup = 2;          // follows its transform, solid
constexpr int kStaticTriggerGroup = 4;   // static trigger
constexpr int kMovingTriggerGroup = 8;   // trigger that follows its transform
constexpr int kDynamicGroup = 16;        // simulated body, trigger or solid
constexpr int kAllGroups = kStaticGroup | kMovingGroup | kStaticTriggerGroup | kMovingTriggerGroup | kDynamicGroup;
constexpr float kMinExtent = 1e-4f;
// Contact points this close count as touching.
constexpr float kTouchSlack = 1e-3f;

enum class Kind : std::uint8_t { Static, Body, Controller };
enum class Shape : std::uint8_t { Box, Sphere, Capsule };

// What an entry's Bullet object was built from; a change rebuilds it.
struct Key {
    Kind kind = Kind::Static;
    Shape shape = Shape::Box;
    float a = 0, b = 0, c = 0;  // box extents, or radius and height
    bool trigger = false;
    bool kinematic = false;
    float mass = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

struct Entry {
    // What the sync reads for every entry at each step comes first (see
    // `syncAll`); what only bodies and contacts read comes after it.
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, kept from when it joined (its object's for good)
    const GameObject* owner = nullptr;  // the collider's object
    bool live = true;        // enabled and in the Bullet world
    bool destroyed = false;  // its pairs end without exits
    bool hasBody = false;    // a rigid body on its object (a moving side)
    bool built = false;
    bool builtMoving = false;  // in the moving group of Bullet's filter
    bool firstCollider = false;  // the first collider of the body's object: the one it moves
    bool inWorld = false;
    bool leaving = false;  // out of play, still in Bullet until the next step takes it out
    Key key;
    btBroadphaseProxy* proxy = nullptr;  // the object's in the broadphase, while in the world
    std::size_t componentCount = SIZE_MAX;  // of the object when `rb` was looked up
    Handle<Rigidbody> rb;
    std::unique_ptr<btCollisionShape> shape;    // (goes after the object that uses it)
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Kind::Body
    // The collider's own type, found once.
    BoxCollider* box = nullptr;
    SphereCollider* sphere = nullptr;
    CapsuleCollider* capsule = nullptr;
    CharacterController* controller = nullptr;
    Vector3 scale{1, 1, 1};                 // the object's world scale, as absolute values
    Matrix4x4 synced;                           // the object's world matrix last taken or written
    // The world rotation the Bullet object's basis was last made from, and
    // the half size of its box in that basis (before Bullet's contact
    // threshold), while `extentKnown`.
    Quaternion rotation{std::nanf(""), 0, 0, 0};
    btVector3 extent{0, 0, 0};
    bool extentKnown = false;

    std::weak_ptr<Component> weak;
    std::uint64_t id = 0;
    Vector3 sentVelocity, sentAngular;          // the body's velocities last written to its component
    // A kinematic body's turn rate as Bullet last worked it out, from these
    // two bases over this step (see DynamicsWorld::saveKinematicState).
    btMatrix3x3 turnFrom, turnTo;
    btScalar turnStep = 0;
    btVector3 turnRate{0, 0, 0};

    // (Main thread only: a collider not expired stays alive through the check.)
    bool alive() const { return !weak.expired() && !collider->isDestroyed(); }
    bool moving() const { return key.kind != Kind::Static || hasBody; }
    bool dynamicBody() const { return key.kind == Kind::Body && !key.kinematic; }
};

Entry* entryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

struct Pair {
    Entry* a;  // the older collider
    Entry* b;
    Vector3 point, normal;  // a contact point, and the normal from b toward a
};

// A pair with its colliders' ids (older first), by which the pairs are kept sorted.
struct KeyedPair {
    std::pair<std::uint64_t, std::uint64_t> key;
    Pair pair;
};

// Bullet's default pools hold 4096 contact manifolds and as many collision
// algorithms (about 3.5 MB, taken at once); a battle touches a few hundred
// pairs at most, and a full pool falls back to the heap.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// Where a proxy of the broadphase's flat list of boxes (see Broadphase) is
// marked as being in no tree.
constexpr int kFlatStage = btDbvtBroadphase::STAGECOUNT + 1;

// A box of the broadphase's flat list: the proxy's leaf, in no tree. It
// remembers a few proxies of the first tree whose pair with it is in the
// pair cache (the cache's removal of that pair takes it off), so that the pair
// search does not look the pair up again while it lasts.
struct Flat {
    static constexpr int kRoom = 16;
    btDbvtNode node;  // first: the proxy's leaf points at it
    btDbvtProxy* proxy = nullptr;
    const btBroadphaseProxy* paired[kRoom] = {};
    int pairedCount = 0;

    static Flat* of(const btBroadphaseProxy* p) {
        auto* d = static_cast<const btDbvtProxy*>(p);
        return d->stage == kFlatStage ? reinterpret_cast<Flat*>(d->leaf) : nullptr;
    }
    bool pairs(const btBroadphaseProxy* p) const {
        for (int i = 0; i < pairedCount; ++i)
            if (paired[i] == p) return true;
        return false;
    }
    void remember(const btBroadphaseProxy* p) {
        if (pairedCount < kRoom && !pairs(p)) paired[pairedCount++] = p;
    }
    void forget(const btBroadphaseProxy* p) {
        for (int i = 0; i < pairedCount; ++i)
            if (paired[i] == p) {
                paired[i] = paired[--pairedCount];
                return;
            }
    }
};
static_assert(std::is_standard_layout_v<Flat>);

// Bullet's pair cache, which can be told that the pairs of the objects being
// taken out are gone already: Bullet otherwise walks every pair twice for each
// object it removes. Every pair it drops goes through removeOverlappingPair,
// which keeps the flat boxes' memory of their pairs true.
struct PairCache : btHashedOverlappingPairCache {
    bool cleared = false;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override {
        if (Flat* f = Flat::of(a)) f->forget(b);
        if (Flat* f = Flat::of(b)) f->forget(a);
        return btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    }
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (!cleared) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (!cleared) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    }
};

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// The groups a member of `group` may pair with (Bullet pairs two objects when
// each one's group is in the other's mask).
int filterMask(int group) {
    switch (group) {
        case kStaticGroup: return kMovingTriggerGroup | kDynamicGroup;
        case kMovingGroup: return kStaticTriggerGroup | kMovingTriggerGroup | kDynamicGroup;
        case kStaticTriggerGroup: return kMovingGroup | kMovingTriggerGroup | kDynamicGroup;
        default: return kAllGroups;
    }
}

// Bullet's tree broadphase, with the objects that never pair with one another
// kept out of its first tree. Static solids live in its second tree; the
// broadphase searches pairs within the first tree and between the two, never
// within the second. The solids that only follow their transforms (a crowd of
// character controllers, moving every step) are kept in neither: they sit in
// a flat list of boxes sorted along one axis, which stays nearly sorted from
// step to step, and the pair search, ray casts and box queries walk it beside
// the trees. Each of those boxes is kept as the second tree would keep its
// leaf (padded ahead of its latest move, so one that moves steadily changes
// its box every few steps), and Bullet's own clean-up of the pair cache
// reads it through the proxy's leaf as it reads a tree's.
struct Broadphase : btDbvtBroadphase {
    using btDbvtBroadphase::btDbvtBroadphase;
    static constexpr int kApart = kStaticGroup | kMovingGroup;
    static constexpr btScalar kLookAhead = 8;  // steps of the latest move the padding covers
    static constexpr btScalar kMaxAhead = 3;   // at most so far along each axis

    // A box as plain numbers, touching another as the trees' boxes touch.
    struct Box {
        btScalar lo[3], hi[3];
        static Box of(const btDbvtVolume& v) {
            return {{v.Mins().x(), v.Mins().y(), v.Mins().z()}, {v.Maxs().x(), v.Maxs().y(), v.Maxs().z()}};
        }
        bool touches(const Box& o) const {
            return !(o.hi[0] < lo[0] || hi[0] < o.lo[0] || o.hi[1] < lo[1] || hi[1] < o.lo[1] || o.hi[2] < lo[2] ||
                     hi[2] < o.lo[2]);
        }
    };
    std::vector<Flat*> flat;          // sorted by the low side of the box along `axis` (when `unsorted` is false)
    std::vector<btScalar> flatLows;   // those low sides, in the same order
    std::vector<Box> flatBoxes;       // the boxes, in the same order
    Box flatBounds{};                 // around them all
    btScalar flatSpan = 0;            // the widest box along `axis`
    int axis = 2;
    bool unsorted = false;

    ~Broadphase() {
        for (Flat* f : flat) delete f;
    }

    static bool apart(const btBroadphaseProxy* p) { return (p->m_collisionFilterGroup & ~kApart) == 0; }
    static bool inFlat(const btBroadphaseProxy* p) { return static_cast<const btDbvtProxy*>(p)->stage == kFlatStage; }
    static void unlink(btDbvtProxy* p, btDbvtProxy*& list) {
        if (p->links[0]) p->links[0]->links[1] = p->links[1];
        else list = p->links[1];
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
    }
    static void link(btDbvtProxy* p, btDbvtProxy*& list) {
        p->links[0] = nullptr;
        p->links[1] = list;
        if (list) list->links[0] = p;
        list = p;
    }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* user,
                                   int group, int mask, btDispatcher* dispatcher) override {
        auto* p = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, user, group, mask, dispatcher));
        if (apart(p)) {
            unlink(p, m_stageRoots[p->stage]);
            m_sets[DYNAMIC_SET].remove(p->leaf);
            btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
            box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
            if (group == kMovingGroup) {
                auto* f = new Flat;
                f->node.volume = box;
                f->node.parent = nullptr;
                f->node.childs[1] = nullptr;
                f->node.data = p;
                f->proxy = p;
                p->leaf = &f->node;
                p->stage = kFlatStage;
                p->links[0] = p->links[1] = nullptr;
                flat.push_back(f);
                unsorted = true;
            } else {
                p->leaf = m_sets[FIXED_SET].insert(box, p);
                p->stage = STAGECOUNT;
                link(p, m_stageRoots[STAGECOUNT]);
            }
            m_needcleanup = true;
        }
        return p;
    }

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (!inFlat(proxy)) {
            btDbvtBroadphase::destroyProxy(proxy, dispatcher);
            return;
        }
        auto* p = static_cast<btDbvtProxy*>(proxy);
        // (Its pairs go while its box, which keeps track of them, is still there.)
        m_paircache->removeOverlappingPairsContainingProxy(p, dispatcher);
        auto it = std::find_if(flat.begin(), flat.end(), [&](const Flat* f) { return f->proxy == p; });
        if (it != flat.end()) {
            delete *it;
            flat.erase(it);
            unsorted = true;
        }
        btAlignedFree(p);
        m_needcleanup = true;
    }

    // What a box update to the same box would do for a proxy that did not
    // move: one in the first tree counts as updated in this round, so the
    // broadphase does not move it to the tree of resting objects (where it
    // would no longer meet the solids kept there).
    void keep(btBroadphaseProxy* proxy) {
        auto* p = static_cast<btDbvtProxy*>(proxy);
        if (p->stage >= STAGECOUNT || p->stage == m_stageCurrent) return;
        unlink(p, m_stageRoots[p->stage]);
        p->stage = m_stageCurrent;
        link(p, m_stageRoots[m_stageCurrent]);
    }

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* p = static_cast<btDbvtProxy*>(proxy);
        if (!apart(p) || p->stage < STAGECOUNT) {
            btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
        bool moved = true;
        if (Intersect(p->leaf->volume, box)) {
            btVector3 ahead = (aabbMin - p->m_aabbMin) * kLookAhead;
            for (int i = 0; i < 3; ++i) ahead[i] = std::clamp(ahead[i], -kMaxAhead, kMaxAhead);
            if (p->stage == kFlatStage) {
                // As the tree's update of a leaf with a padding ahead.
                if (p->leaf->volume.Contain(box)) {
                    moved = false;
                } else {
                    box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
                    box.SignedExpand(ahead);
                    p->leaf->volume = box;
                }
            } else {
                moved = m_sets[FIXED_SET].update(p->leaf, box, ahead, gDbvtMargin);
            }
        } else if (p->stage == kFlatStage) {
            p->leaf->volume = box;  // a jump: no padding ahead
        } else {
            m_sets[FIXED_SET].update(p->leaf, box);  // a jump: no padding ahead
        }
        p->m_aabbMin = aabbMin;
        p->m_aabbMax = aabbMax;
        if (moved) {
            m_needcleanup = true;
            if (p->stage == kFlatStage) unsorted = true;
        }
    }

    // Sorts the flat list along the axis its boxes spread widest on (kept
    // while no other is clearly wider). The list moves little between steps,
    // so an insertion sort mostly only checks it; a list in disorder is
    // sorted afresh.
    void sortFlat() {
        if (!unsorted) return;
        unsorted = false;
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (const Flat* f : flat) {
            lo.setMin(f->node.volume.Mins());
            hi.setMax(f->node.volume.Mins());
        }
        const btVector3 spread = hi - lo;
        int widest = spread.maxAxis();
        const bool turn = !flat.empty() && widest != axis && spread[widest] > spread[axis] * btScalar(1.25);
        if (turn) axis = widest;
        const int a = axis;
        auto low = [a](const Flat* f) { return f->node.volume.Mins()[a]; };
        std::size_t moves = 0;
        const std::size_t cap = 8 * flat.size() + 16;
        bool done = !turn;
        for (std::size_t i = 1; done && i < flat.size(); ++i) {
            Flat* f = flat[i];
            const btScalar k = low(f);
            std::size_t j = i;
            for (; j > 0 && low(flat[j - 1]) > k; --j) {
                flat[j] = flat[j - 1];
                if (++moves > cap) break;
            }
            flat[j] = f;
            if (moves > cap) done = false;
        }
        if (!done) std::stable_sort(flat.begin(), flat.end(), [&](const Flat* x, const Flat* y) { return low(x) < low(y); });
        flatLows.resize(flat.size());
        flatBoxes.resize(flat.size());
        flatSpan = 0;
        for (std::size_t i = 0; i < flat.size(); ++i) {
            const Box b = Box::of(flat[i]->node.volume);
            flatBoxes[i] = b;
            flatLows[i] = b.lo[a];
            flatSpan = std::max(flatSpan, b.hi[a] - b.lo[a]);
            for (int k = 0; k < 3; ++k) {
                flatBounds.lo[k] = i == 0 ? b.lo[k] : std::min(flatBounds.lo[k], b.lo[k]);
                flatBounds.hi[k] = i == 0 ? b.hi[k] : std::max(flatBounds.hi[k], b.hi[k]);
            }
        }
    }

    // Calls `f` with the place in the list of each flat box whose extent
    // along the axis may reach [lo, hi] (a few more, never fewer).
    template <class F>
    void walkFlat(btScalar lo, btScalar hi, F&& f) {
        sortFlat();
        const btScalar slack = btScalar(1e-3) + (std::fabs(lo) + std::fabs(hi)) * btScalar(1e-5);
        lo -= flatSpan + slack;
        hi += slack;
        auto it = std::lower_bound(flatLows.begin(), flatLows.end(), lo);
        for (std::size_t i = std::size_t(it - flatLows.begin()); i < flatLows.size() && flatLows[i] <= hi; ++i) f(i);
    }

    // The pairs of the first tree's objects with the flat list's, found as
    // the search between the two trees finds them, before Bullet's own pass.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        if (!flat.empty()) {
            sortFlat();
            const int flatGroup = kMovingGroup, flatMask = filterMask(kMovingGroup);
            for (int s = 0; s < STAGECOUNT; ++s)
                for (btDbvtProxy* p = m_stageRoots[s]; p; p = p->links[1]) {
                    if (!(p->m_collisionFilterGroup & flatMask) || !(p->m_collisionFilterMask & flatGroup)) continue;
                    const Box v = Box::of(p->leaf->volume);
                    if (!v.touches(flatBounds)) continue;
                    walkFlat(v.lo[axis], v.hi[axis], [&](std::size_t i) {
                        if (!v.touches(flatBoxes[i])) return;
                        ++m_newpairs;
                        Flat& f = *flat[i];
                        if (f.pairs(p)) return;  // in the cache already
                        btDbvtProxy* pa = p;
                        btDbvtProxy* pb = f.proxy;
                        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
                        if (m_paircache->addOverlappingPair(pa, pb)) f.remember(p);
                    });
                }
        }
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    }

    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& cb, const btVector3& aabbMin,
                 const btVector3& aabbMax) override {
        btDbvtBroadphase::rayTest(from, to, cb, aabbMin, aabbMax);
        if (flat.empty()) return;
        sortFlat();
        const int a = axis;
        walkFlat(std::min(from[a], to[a]) + aabbMin[a], std::max(from[a], to[a]) + aabbMax[a], [&](std::size_t i) {
            const btDbvtVolume& v = flat[i]->node.volume;
            const btVector3 bounds[2] = {v.Mins() - aabbMax, v.Maxs() - aabbMin};
            btScalar tmin = 1, lambdaMin = 0;
            if (btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, lambdaMin, cb.m_lambda_max))
                cb.process(flat[i]->proxy);
        });
    }

    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& cb) override {
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, cb);
        if (flat.empty()) return;
        const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
        sortFlat();
        walkFlat(aabbMin[axis], aabbMax[axis], [&](std::size_t i) {
            if (Intersect(flat[i]->node.volume, bounds)) cb.process(flat[i]->proxy);
        });
    }
};

// The same three rows, bit for bit (the rows' fourth lanes are padding).
bool sameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int r = 0; r < 3; ++r)
        if (std::memcmp(&a[r][0], &b[r][0], 3 * sizeof(btScalar)) != 0) return false;
    return true;
}

// The objects that follow their transforms have their boxes brought up to
// date as they are synced (see `place`); only the bodies Bullet moves itself
// need theirs refreshed at the step.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Set for a step of a world that holds no simulated body: nothing moves
    // under the solver, so the step is the collision pass alone. Every
    // object is kept from deactivating, so the islands and the activation
    // pass change nothing, and a kinematic body's velocities are read only by
    // the solver, which works them out afresh at the next step that has a
    // body to move.
    bool collisionOnly = false;
    void internalSingleStepSimulation(btScalar timeStep) override {
        if (!collisionOnly) {
            btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
            return;
        }
        btDispatcherInfo& info = getDispatchInfo();
        info.m_timeStep = timeStep;
        info.m_stepCount = 0;
        info.m_debugDraw = getDebugDrawer();
        performDiscreteCollisionDetection();
    }
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            const Entry* e = entryOf(o);
            if (!e || e->dynamicBody()) updateSingleAabb(o);
        }
    }
    // Bullet's own pass, which gives each kinematic body the velocities of
    // its move since the last step; the turn (a matrix inverse, a quaternion
    // and an arc cosine) is worked out again only when one of the two bases
    // changed, as a body that only slides keeps both.
    void saveKinematicState(btScalar timeStep) override {
        if (timeStep == btScalar(0) || collisionOnly) return;
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
            Entry* e = entryOf(body);
            if (!e || body->getMotionState()) {
                body->saveKinematicState(timeStep);
                continue;
            }
            const btTransform& from = body->getInterpolationWorldTransform();
            const btTransform& to = body->getWorldTransform();
            if (timeStep != e->turnStep || !sameBits(from.getBasis(), e->turnFrom) || !sameBits(to.getBasis(), e->turnTo)) {
                btVector3 axis;
                btScalar angle;
                btTransformUtil::calculateDiffAxisAngle(from, to, axis, angle);
                e->turnRate = axis * angle / timeStep;
                e->turnFrom = from.getBasis();
                e->turnTo = to.getBasis();
                e->turnStep = timeStep;
            }
            const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
            body->setLinearVelocity(linear);
            body->setAngularVelocity(e->turnRate);
            body->setInterpolationLinearVelocity(linear);
            body->setInterpolationAngularVelocity(e->turnRate);
            body->setInterpolationWorldTransform(to);
        }
    }
};

struct World {
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    PairCache pairCache;
    Broadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<Entry>> entries;  // by age
    std::unordered_map<const Collider*, Entry*> byCollider;
    std::vector<KeyedPair> pairs;  // touching after the last step, by key
    std::vector<KeyedPair> spare;  // the step's own list, kept for its next use
    std::vector<Entry*> leaving;  // out of play since the last step, still in Bullet
    std::vector<std::pair<Entry*, Entry*>> overlaps;  // the step's touching pairs of `overlapOnly`
    Vector3 gravity{0, -9.81f, 0};
    std::uint64_t nextId = 1;
    std::int64_t fullSyncFrame = -1;
    std::uint64_t syncedChanges = 0;  // Transform::changeCount() at the last sync
    std::uint64_t syncedReleases = ~std::uint64_t(0);  // Scene::releases() at the last full pass
    std::uint64_t syncedMarks = ~std::uint64_t(0);     // Scene::destroyMarks() then
    bool joined = false;              // a collider joined since the last sync
    std::size_t outOfPlay = 0;        // entries not live at the last sync for a step
    std::size_t simulated = 0;        // entries in Bullet's world with a simulated body
    std::vector<Component*> delivery;  // kept for the contact walk's next use

    World() {
        world.setGravity(bt(gravity));
        // Moved objects are re-placed in the tree as they are synced, and the
        // search for their new pairs waits for the step, which runs it once
        // for all of them (queries walk the tree, never the pairs).
        broadphase.m_deferedcollide = true;
        // A moving box in the first tree is padded ahead along its move by
        // its own half size, so that it is put back in the tree every few
        // steps rather than at each.
        broadphase.m_prediction = 1;
        dispatcher.setNearCallback(&nearCallback);
    }
    ~World() {
        for (auto& e : entries)
            if (e->inWorld) world.removeCollisionObject(e->object.get());
    }
};

std::unique_ptr<World> g;
int g_stepId = 0;  // frame steps outlive resets
Vector3 g_gravity{0, -9.81f, 0};

void stepWorld();

World& world() {
    if (!g) {
        g = std::make_unique<World>();
        g->gravity = g_gravity;
        g->world.setGravity(bt(g_gravity));
    }
    if (g_stepId == 0) g_stepId = host::Engine::addFrameStep(host::Engine::Phase::FixedStep, [] { stepWorld(); });
    return *g;
}

void removeFromWorld(World& w, Entry& e) {
    e.leaving = false;
    if (!e.inWorld) return;
    w.world.removeCollisionObject(e.object.get());
    e.inWorld = false;
    e.proxy = nullptr;
    if (e.dynamicBody()) --w.simulated;
}

// Takes an entry out of play at once (no query, sweep or contact sees an
// entry that is not live); Bullet lets go of its object at the next step,
// together with the others that left.
void leaveWorld(World& w, Entry& e) {
    if (!e.inWorld || e.leaving) return;
    e.leaving = true;
    w.leaving.push_back(&e);
}

// One walk over Bullet's pairs drops those of every object that left; the
// objects then go without a walk each.
void flushLeaving(World& w) {
    if (w.leaving.empty()) return;
    std::vector<Entry*> going;
    for (Entry* e : w.leaving)
        if (e->leaving && e->inWorld) going.push_back(e);
    w.leaving.clear();
    if (going.empty()) return;
    std::vector<const btBroadphaseProxy*> proxies;
    proxies.reserve(going.size());
    for (Entry* e : going) proxies.push_back(e->object->getBroadphaseHandle());
    std::sort(proxies.begin(), proxies.end());
    struct Drop : btOverlapCallback {
        const std::vector<const btBroadphaseProxy*>* proxies;
        bool processOverlap(btBroadphasePair& pair) override {
            return std::binary_search(proxies->begin(), proxies->end(), pair.m_pProxy0) ||
                   std::binary_search(proxies->begin(), proxies->end(), pair.m_pProxy1);
        }
    } drop;
    drop.proxies = &proxies;
    w.pairCache.processAllOverlappingPairs(&drop, &w.dispatcher);
    w.pairCache.cleared = true;
    for (Entry* e : going) removeFromWorld(w, *e);
    w.pairCache.cleared = false;
}

// --- Building and syncing ---

Key keyOf(const Entry& e, Rigidbody* rb) {
    Collider* c = e.collider;
    Key k;
    const Vector3& s = e.scale;
    if (auto* cc = e.controller) {
        k.kind = Kind::Controller;
        k.shape = Shape::Capsule;
        k.a = cc->radius * std::max(s.x, s.z);
        k.b = cc->height * s.y;
        return k;
    }
    if (rb && e.firstCollider) {
        k.kind = Kind::Body;
        k.kinematic = rb->isKinematic;
        k.mass = rb->mass > 0 ? rb->mass : 1;
    }
    k.trigger = c->isTrigger;
    if (auto* box = e.box) {
        k.shape = Shape::Box;
        const Vector3 size = Vector3::Scale(absv(box->size), s);
        k.a = size.x, k.b = size.y, k.c = size.z;
    } else if (auto* sp = e.sphere) {
        k.shape = Shape::Sphere;
        k.a = std::fabs(sp->radius) * std::max({s.x, s.y, s.z});
    } else if (auto* cap = e.capsule) {
        k.shape = Shape::Capsule;
        k.a = std::fabs(cap->radius) * std::max(s.x, s.z);
        k.b = std::fabs(cap->height) * s.y;
    }
    return k;
}

std::unique_ptr<btCollisionShape> makeShape(const Key& k) {
    switch (k.shape) {
        case Shape::Box: {
            const btVector3 half(std::max(k.a * 0.5f, kMinExtent), std::max(k.b * 0.5f, kMinExtent),
                                 std::max(k.c * 0.5f, kMinExtent));
            auto box = std::make_unique<btBoxShape>(half);
            box->setMargin(std::min<btScalar>(0.04f, half.minAxis() == 0 ? kMinExtent : half[half.minAxis()] * 0.5f));
            return box;
        }
        case Shape::Sphere: return std::make_unique<btSphereShape>(std::max(k.a, kMinExtent));
        case Shape::Capsule: {
            const float r = std::max(k.a, kMinExtent);
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, k.b - 2 * r));
        }
    }
    return nullptr;
}

// The collision object's pose: the object's, moved by the scaled centre.
btTransform poseOf(const Collider& c) {
    const Transform& t = c.transform();
    const Quaternion rot = t.rotation();
    const Vector3 centre = t.TransformPoint(c.center);
    btTransform out;
    out.setOrigin(bt(centre));
    out.setRotation(bt(rot));
    return out;
}

// Moves the entry's Bullet object to its collider's pose and brings its box
// in the broadphase up to date, as Bullet's own box update would: the
// shape's box about the new origin, grown by the contact threshold. The
// shape's half size is worked out again only when the rotation changed, so
// a move that only translates costs an addition per side.
void place(World& w, Entry& e) {
    const Collider& c = *e.collider;
    const Transform& t = *e.transform;
    btCollisionObject& o = *e.object;
    const Quaternion rot = t.rotation();
    btTransform pose(o.getWorldTransform().getBasis(), bt(t.TransformPoint(c.center)));
    if (!(rot == e.rotation)) {
        pose.setRotation(bt(rot));
        e.rotation = rot;
        e.extentKnown = false;
    }
    o.setWorldTransform(pose);
    if (e.key.kind == Kind::Body) static_cast<btRigidBody&>(o).setInterpolationWorldTransform(pose);
    if (e.dynamicBody()) {
        w.world.updateSingleAabb(&o);  // with Bullet's padding for fast bodies
        return;
    }
    if (!e.extentKnown) {
        btVector3 lo, hi;
        e.shape->getAabb(btTransform(pose.getBasis(), btVector3(0, 0, 0)), lo, hi);
        e.extent = hi;
        e.extentKnown = true;
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 lo = pose.getOrigin() - e.extent;
    btVector3 hi = pose.getOrigin() + e.extent;
    lo -= threshold;
    hi += threshold;
    // A runaway box (a moving object thrown far out) is Bullet's to handle.
    if (!o.isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
        w.world.updateSingleAabb(&o);
        return;
    }
    w.broadphase.setAabb(o.getBroadphaseHandle(), lo, hi, &w.dispatcher);
}

int filterGroup(const Entry& e) {
    if (e.dynamicBody()) return kDynamicGroup;
    if (e.key.trigger) return e.moving() ? kMovingTriggerGroup : kStaticTriggerGroup;
    return e.moving() ? kMovingGroup : kStaticGroup;
}

void build(World& w, Entry& e, const Key& k, Rigidbody* rb) {
    removeFromWorld(w, e);
    e.object.reset();
    e.shape = makeShape(k);
    e.key = k;
    e.built = true;
    const btTransform pose = poseOf(*e.collider);
    if (k.kind == Kind::Body) {
        btVector3 inertia(0, 0, 0);
        const btScalar mass = k.kinematic ? 0 : k.mass;
        if (mass > 0) e.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (k.kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (rb && !k.kinematic) {
            body->setLinearVelocity(bt(rb->velocity));
            body->setAngularVelocity(bt(rb->angularVelocity));
            e.sentVelocity = rb->velocity;
            e.sentAngular = rb->angularVelocity;
        }
        e.object = std::move(body);
    } else {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setWorldTransform(pose);
        if (k.kind == Kind::Controller)
            e.object->setCollisionFlags(e.object->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        e.object->setCollisionShape(e.shape.get());
    }
    if (k.trigger)
        e.object->setCollisionFlags(e.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.object->setUserPointer(&e);
    e.object->forceActivationState(DISABLE_DEACTIVATION);
    const bool moving = e.moving();
    e.builtMoving = moving;
    const int group = filterGroup(e);
    const int mask = filterMask(group);
    if (k.kind == Kind::Body)
        w.world.addRigidBody(static_cast<btRigidBody*>(e.object.get()), group, mask);
    else
        w.world.addCollisionObject(e.object.get(), group, mask);
    e.inWorld = true;
    e.proxy = e.object->getBroadphaseHandle();
    if (e.dynamicBody()) ++w.simulated;
    e.synced = e.collider->transform().localToWorldMatrix();
    e.rotation = e.collider->transform().rotation();
    e.extentKnown = false;
    // Bullet gives a new object its shape's box alone, without the contact
    // threshold its box updates add.
    place(w, e);
}

bool sameMatrix(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }
// The same three axis columns (the translation may differ).
bool sameBasis(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 3; ++c)
        if (std::memcmp(a.m[c], b.m[c], sizeof a.m[c]) != 0) return false;
    return true;
}

// Follows moves, field changes and the object's rigid body coming or going.
void syncEntry(World& w, Entry& e, bool forStep) {
    Collider* c = e.collider;
    const Matrix4x4& m = e.transform->localToWorldMatrix();
    const bool moved = !e.built || !sameMatrix(m, e.synced);
    // Only a change of the matrix's rotation and scale part can change the scale.
    if (moved && (!e.built || !sameBasis(m, e.synced))) e.scale = absv(e.transform->lossyScale());
    const auto& comps = c->gameObject().components();
    // Adding or removing a component changes the count; a rigid body marked
    // destroyed already tests as absent through its handle.
    if (!e.built || comps.size() != e.componentCount) {
        e.componentCount = comps.size();
        Rigidbody* found = c->attachedRigidbody();
        e.rb = found ? found->handle<Rigidbody>() : Handle<Rigidbody>();
        e.firstCollider = found && c->gameObject().GetComponent<Collider>() == c;
    }
    Rigidbody* rb = e.rb.get();
    e.hasBody = rb != nullptr;
    const Key k = keyOf(e, rb);
    if (!e.built || !(k == e.key) || e.builtMoving != e.moving()) {
        build(w, e, k, rb);
    } else if (moved) {
        place(w, e);
        e.synced = m;
    } else if (forStep) {
        w.broadphase.keep(e.object->getBroadphaseHandle());
    }
    if (k.kind == Kind::Body && !k.kinematic && rb) {
        auto* body = static_cast<btRigidBody*>(e.object.get());
        if (!(rb->velocity == e.sentVelocity) && finite(rb->velocity)) body->setLinearVelocity(bt(rb->velocity));
        if (!(rb->angularVelocity == e.sentAngular) && finite(rb->angularVelocity))
            body->setAngularVelocity(bt(rb->angularVelocity));
        e.sentVelocity = rb->velocity;
        e.sentAngular = rb->angularVelocity;
        if (forStep) {
            body->setGravity(rb->useGravity ? bt(w.gravity) : btVector3(0, 0, 0));
            body->setDamping(std::clamp(rb->drag * Time::fixedDeltaTime(), 0.0f, 1.0f),
                             std::clamp(rb->angularDrag * Time::fixedDeltaTime(), 0.0f, 1.0f));
            body->clearForces();
            const Vector3 f = rb->pendingForce();
            if (finite(f)) body->applyCentralForce(bt(f));
            rb->pendingForce() = {};
        }
    }
}

// Brings every entry to its collider's present state; drops destroyed ones
// from Bullet (their entries stay until the step has ended their pairs).
void syncAll(World& w, bool forStep) {
    const auto frame = Time::frameCount();
    const bool full = forStep || frame != w.fullSyncFrame;
    // A query in the frame of the last sync, with no transform changed and no
    // collider joined since, finds everything as it was.
    if (!full && !w.joined && Transform::changeCount() == w.syncedChanges) return;
    w.fullSyncFrame = frame;
    const bool joined = w.joined;
    w.joined = false;
    // With nothing freed since the last pass (which found every live
    // collider there, or each joined alive since), none has expired: only the
    // destroyed mark needs a look, and with no component marked destroyed
    // since and none joined, not even that.
    const auto releases = Scene::releases();
    const bool freed = releases != w.syncedReleases;
    const auto marks = Scene::destroyMarks();
    const bool marked = joined || marks != w.syncedMarks;
    const std::size_t n = w.entries.size();
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The entries, their colliders, objects and transforms lie apart in
        // memory: an entry is asked for three turns ahead, what it points at
        // two turns ahead.
        if (i + 3 < n) {
            const char* ahead = reinterpret_cast<const char*>(w.entries[i + 3].get());
            for (int line = 0; line < 4; ++line) __builtin_prefetch(ahead + 64 * line);  // its first part
        }
        if (i + 2 < n) {
            const Entry& next = *w.entries[i + 2];
            // The transform's world matrix (its 64 bytes after the local
            // values, which cross a line unless the transform starts on one)
            // and the flags after it.
            const char* t = reinterpret_cast<const char*>(next.transform);
            __builtin_prefetch(t + 64);
            __builtin_prefetch(t + 127);
            __builtin_prefetch(t + sizeof(Transform) - 1);
            // The collider's use count just before it (it shares its block),
            // its owner and destroyed mark, and its shape's fields.
            const char* c = reinterpret_cast<const char*>(next.collider);
            __builtin_prefetch(c - 16);
            __builtin_prefetch(c + 32);
            __builtin_prefetch(c + sizeof(Collider) - 16);
            __builtin_prefetch(c + sizeof(Collider) + 8);
            __builtin_prefetch(next.object.get());
            // Its proxy in the broadphase (two lines), whose box the move
            // reads and writes.
            if (const char* proxy = reinterpret_cast<const char*>(next.proxy)) {
                __builtin_prefetch(proxy);
                __builtin_prefetch(proxy + 64);
            }
            // Its object's component list, found through the object only
            // while that is sure to be there (an entry in play, nothing freed).
            if (!freed && next.live) __builtin_prefetch(&next.owner->components());
        }
        // The next entry's leaf in the broadphase, through its proxy asked
        // for a turn ago (there while its object is in the world).
        if (i + 1 < n) {
            const Entry& next = *w.entries[i + 1];
            if (next.inWorld) __builtin_prefetch(static_cast<const btDbvtProxy*>(next.proxy)->leaf);
        }
        auto& e = w.entries[i];
        if (!e->live) {
            ++out;
            continue;
        }
        if (freed ? !e->alive() : marked && e->collider->isDestroyed()) {
            e->live = false;
            e->destroyed = true;
            leaveWorld(w, *e);
            ++out;
            continue;
        }
        syncEntry(w, *e, forStep);
    }
    if (forStep) w.outOfPlay = out;
    w.syncedChanges = Transform::changeCount();
    w.syncedReleases = releases;
    w.syncedMarks = marks;
}

void writeBack(World& w) {
    for (auto& e : w.entries) {
        if (!e->live || !e->dynamicBody()) continue;
        Rigidbody* rb = e->rb.get();
        if (!rb) continue;
        auto* body = static_cast<btRigidBody*>(e->object.get());
        const btTransform& t = body->getWorldTransform();
        Transform& tr = e->collider->transform();
        const Quaternion rot = fromBt(t.getRotation());
        tr.setRotation(rot);
        // The centre sits at its offset from the object's origin.
        const Vector3 offset = tr.TransformPoint(e->collider->center) - tr.position();
        tr.setPosition(fromBt(t.getOrigin()) - offset);
        e->synced = tr.localToWorldMatrix();
        e->rotation = {std::nanf(""), 0, 0, 0};  // Bullet turned the basis itself
        rb->velocity = fromBt(body->getLinearVelocity());
        rb->angularVelocity = fromBt(body->getAngularVelocity());
        e->sentVelocity = rb->velocity;
        e->sentAngular = rb->angularVelocity;
    }
}

// --- Contacts ---

enum class Phase { Enter, Stay, Exit };
struct Event {
    Phase phase;
    Pair pair;
    bool toA, toB;
};

bool counts(const Entry& a, const Entry& b) {
    if (a.key.trigger || b.key.trigger) return a.moving() || b.moving();
    return a.dynamicBody() || b.dynamicBody();
}

// A trigger pair only tells whether its shapes touch, which this finds with
// a test of its own while Bullet walks its pairs: Bullet's contact points
// would cost a search of the overlap's depth that nobody reads, and a point
// kept from an earlier step can outlast the overlap. The shapes are Bullet's:
// two boxes touch as sharp boxes (as Bullet's box-box test has them), a box
// with anything else is rounded by its margin, as are all of Bullet's other
// tests.
bool overlapOnly(const Entry& a, const Entry& b) { return a.key.trigger || b.key.trigger; }

// Two sharp boxes, by their separating axes: the faces of each and the
// crossings of their edges.
bool boxesTouch(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
    const btVector3 ha = a.getHalfExtentsWithMargin();
    const btVector3 hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // r[i][j]: a's axis i on b's axis j
    const btVector3 t = ta.invXform(tb.getOrigin());                   // b's centre in a's frame
    btMatrix3x3 ar;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = std::fabs(r[i][j]) + btScalar(1e-6);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ha[i] + hb.dot(ar[i]) + kTouchSlack) return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t.dot(r.getColumn(j))) > ha.dot(ar.getColumn(j)) + hb[j] + kTouchSlack) return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reach = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            const btScalar length = std::sqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > reach + kTouchSlack * length) return false;
        }
    }
    return true;
}

// Settles most capsule-box pairs at once, in the box's frame: touching where
// one end of the capsule's segment is within reach of the box's core, apart
// where the whole segment lies beyond the core's slab along one of the box's
// axes by more than the reach. Anything else is left undecided (-1).
int quickCapsuleBox(const btCapsuleShape& capsule, const btTransform& tc, const btBoxShape& box,
                    const btTransform& tb) {
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btScalar reach = capsule.getRadius() + box.getMargin() + kTouchSlack;
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    const btVector3 ends[2] = {tb.invXform(tc(axis)), tb.invXform(tc(-axis))};
    for (const btVector3& e : ends) {
        btVector3 out(0, 0, 0);  // from the core to the end, where outside
        for (int i = 0; i < 3; ++i) out[i] = e[i] - std::clamp(e[i], -half[i], half[i]);
        if (out.length2() <= reach * reach) return 1;
    }
    for (int i = 0; i < 3; ++i)
        if (std::min(ends[0][i], ends[1][i]) > half[i] + reach || std::max(ends[0][i], ends[1][i]) < -half[i] - reach)
            return 0;
    return -1;
}

bool shapesTouch(const btCollisionObject& a, const btCollisionObject& b) {
    const auto* sa = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b.getCollisionShape());
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    const int kinds[2] = {sa->getShapeType(), sb->getShapeType()};
    if (kinds[0] == BOX_SHAPE_PROXYTYPE && kinds[1] == BOX_SHAPE_PROXYTYPE)
        return boxesTouch(*static_cast<const btBoxShape*>(sa), ta, *static_cast<const btBoxShape*>(sb), tb);
    int quick = -1;
    if (kinds[0] == CAPSULE_SHAPE_PROXYTYPE && kinds[1] == BOX_SHAPE_PROXYTYPE)
        quick = quickCapsuleBox(*static_cast<const btCapsuleShape*>(sa), ta, *static_cast<const btBoxShape*>(sb), tb);
    else if (kinds[0] == BOX_SHAPE_PROXYTYPE && kinds[1] == CAPSULE_SHAPE_PROXYTYPE)
        quick = quickCapsuleBox(*static_cast<const btCapsuleShape*>(sb), tb, *static_cast<const btBoxShape*>(sa), ta);
    if (quick >= 0) return quick == 1;
    // The distance of the cores (a sphere's is its centre, a capsule's its
    // segment, a box's the box shrunk by its margin) less the margins.
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r))
        return r.distance - sa->getMargin() - sb->getMargin() <= kTouchSlack;
    return true;  // the cores overlap, or touch too closely to be told apart
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* oa = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Entry* a = entryOf(oa);
    Entry* b = entryOf(ob);
    if (!g || !a || !b || !overlapOnly(*a, *b)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // The broadphase keeps a pair while the tree's padded boxes overlap; the
    // objects' own boxes (each padded by Bullet's contact threshold) that do
    // not overlap hold shapes too far apart to touch.
    const btBroadphaseProxy& pa = *pair.m_pProxy0;
    const btBroadphaseProxy& pb = *pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(pa.m_aabbMin, pa.m_aabbMax, pb.m_aabbMin, pb.m_aabbMax)) return;
    if (dispatcher.needsCollision(oa, ob) && shapesTouch(*oa, *ob)) g->overlaps.emplace_back(a, b);
}

// The step's touching pairs, sorted by key; of a pair found twice, the first
// one found counts.
void touchingPairs(World& w, std::vector<KeyedPair>& out) {
    out.clear();
    // A trigger's pair carries no point or normal.
    for (auto [a, b] : w.overlaps) {
        if (!a->live || !b->live || !counts(*a, *b)) continue;
        if (a->id > b->id) std::swap(a, b);
        out.push_back({{a->id, b->id}, Pair{a, b, {}, {}}});
    }
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        int touching = -1;
        for (int p = 0; p < m->getNumContacts(); ++p)
            if (m->getContactPoint(p).getDistance() <= kTouchSlack) {
                touching = p;
                break;
            }
        if (touching < 0) continue;
        auto* a = static_cast<Entry*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<Entry*>(m->getBody1()->getUserPointer());
        if (!a || !b || a == b || !a->live || !b->live || !counts(*a, *b)) continue;
        const btManifoldPoint& cp = m->getContactPoint(touching);
        // Bullet's normal points from body 1 toward body 0.
        Vector3 normal = fromBt(cp.m_normalWorldOnB);
        Vector3 point = fromBt(cp.getPositionWorldOnB());
        if (a->id > b->id) {
            std::swap(a, b);
            normal = -normal;
        }
        out.push_back({{a->id, b->id}, Pair{a, b, point, normal}});
    }
    auto byKey = [](const KeyedPair& x, const KeyedPair& y) { return x.key < y.key; };
    std::stable_sort(out.begin(), out.end(), byKey);
    out.erase(std::unique(out.begin(), out.end(), [](const KeyedPair& x, const KeyedPair& y) { return x.key == y.key; }),
              out.end());
}

void deliverTo(Entry& self, Entry& other, Phase phase, const Pair& pair, bool selfIsA) {
    if (!self.alive()) return;
    Collider* me = self.collider;
    Collider* them = other.collider;
    GameObject& obj = me->gameObject();
    if (obj.isDestroyed()) return;
    const bool trigger = self.key.trigger || other.key.trigger;
    Collision col{them, pair.point, selfIsA ? pair.normal : -pair.normal};
    // A callback may add or remove components: the walk goes over the list as
    // it was, by plain pointers, as the scene frees nothing before the frame's
    // end. Should something be freed all the same, the pointers left are not
    // trusted.
    std::vector<Component*> comps = std::move(g->delivery);
    comps.clear();
    for (const auto& c : obj.components()) comps.push_back(c.get());
    const auto releases = Scene::releases();
    for (Component* c : comps) {
        if (Scene::releases() != releases) {
            Debug::LogError("Physics: a component was freed during contact delivery; the rest of its object's calls are skipped");
            break;
        }
        if (!c->state().awoken || !c->isActiveAndEnabled()) continue;
        host::engine::guarded([&] {
            if (trigger) {
                if (phase == Phase::Enter) c->OnTriggerEnter(*them);
                else if (phase == Phase::Stay) c->OnTriggerStay(*them);
                else c->OnTriggerExit(*them);
            } else {
                if (phase == Phase::Enter) c->OnCollisionEnter(col);
                else if (phase == Phase::Stay) c->OnCollisionStay(col);
                else c->OnCollisionExit(col);
            }
        });
    }
    if (g) g->delivery = std::move(comps);
}

void stepWorld() {
    if (!g) return;
    World& w = *g;
    syncAll(w, true);
    flushLeaving(w);
    w.overlaps.clear();
    w.world.collisionOnly = w.simulated == 0;
    w.world.stepSimulation(Time::fixedDeltaTime(), 0);
    writeBack(w);
    std::vector<KeyedPair> now = std::move(w.spare);
    touchingPairs(w, now);
    std::vector<Event> events;
    auto ip = w.pairs.begin();
    auto in = now.begin();
    // One walk over both sorted sets, in the order of the pairs' ages.
    while (ip != w.pairs.end() || in != now.end()) {
        if (in == now.end() || (ip != w.pairs.end() && ip->key < in->key)) {
            const Pair& p = ip->pair;
            if (!p.a->destroyed && !p.b->destroyed && p.a->alive() && p.b->alive())
                events.push_back({Phase::Exit, p, p.a->live, p.b->live});
            ++ip;
        } else if (ip == w.pairs.end() || in->key < ip->key) {
            events.push_back({Phase::Enter, in->pair, true, true});
            ++in;
        } else {
            events.push_back({Phase::Stay, in->pair, true, true});
            ++ip;
            ++in;
        }
    }
    w.spare = std::move(w.pairs);
    w.pairs = std::move(now);
    // Entries out of the world have no pairs left. (Nothing between the sync
    // and here takes an entry out of play, so with none out then there is
    // none to drop.)
    std::vector<std::unique_ptr<Entry>> gone;
    if (w.outOfPlay) std::erase_if(w.entries, [&](std::unique_ptr<Entry>& e) {
        if (e->live) return false;
        if (e->leaving) std::erase(w.leaving, e.get());
        removeFromWorld(w, *e);
        auto it = w.byCollider.find(e->collider);
        if (it != w.byCollider.end() && it->second == e.get()) w.byCollider.erase(it);
        gone.push_back(std::move(e));
        return true;
    });
    // Pairs and events still point at the entries gone: keep them for the walk.
    // The objects and components a delivery reads lie apart in memory: those
    // of the entries in play (whose colliders, objects and components are all
    // there while nothing was freed since the sync) are asked for ahead, the
    // objects two events ahead, their components one event ahead.
    const auto releases = Scene::releases();
    auto inPlay = [&](const Entry* e) { return e->live && Scene::releases() == releases && releases == w.syncedReleases; };
    auto askObject = [&](const Entry* e) {
        if (!inPlay(e)) return;
        __builtin_prefetch(reinterpret_cast<const char*>(e->collider) - 16);
        __builtin_prefetch(e->owner);
        __builtin_prefetch(&e->owner->components());
    };
    auto askComponents = [&](const Entry* e) {
        if (!inPlay(e)) return;
        for (const auto& c : e->owner->components()) __builtin_prefetch(reinterpret_cast<const char*>(c.get()) + 16);
    };
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (k + 2 < events.size()) {
            askObject(events[k + 2].pair.a);
            askObject(events[k + 2].pair.b);
        }
        if (k + 1 < events.size()) {
            askComponents(events[k + 1].pair.a);
            askComponents(events[k + 1].pair.b);
        }
        const Event& ev = events[k];
        if (ev.toA) deliverTo(*ev.pair.a, *ev.pair.b, ev.phase, ev.pair, true);
        if (ev.toB) deliverTo(*ev.pair.b, *ev.pair.a, ev.phase, ev.pair, false);
    }
}

// --- Scene order ---

bool objectBefore(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    int da = A::depth(*a), db = A::depth(*b);
    for (; da > db; --da) {
        a = A::parentOf(*a);
        if (a == b) return false;
    }
    for (; db > da; --db) {
        b = A::parentOf(*b);
        if (b == a) return true;
    }
    while (A::parentOf(*a) != A::parentOf(*b)) {
        a = A::parentOf(*a);
        b = A::parentOf(*b);
    }
    return A::siblingIndex(*a) < A::siblingIndex(*b);
}

std::size_t componentIndex(const Component& c) {
    const auto& list = c.gameObject().components();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &c) return i;
    return list.size();
}

bool sceneBefore(const Collider* a, const Collider* b) {
    if (&a->gameObject() == &b->gameObject()) return componentIndex(*a) < componentIndex(*b);
    return objectBefore(&a->gameObject(), &b->gameObject());
}

// --- Queries ---

bool queryable(const Entry* e, int mask) {
    return e && e->live && !e->collider->isDestroyed() && LayerMask::Contains(mask, e->collider->gameObject().layer);
}

struct RayHits : btCollisionWorld::RayResultCallback {
    int mask;
    bool all;
    std::vector<std::pair<btScalar, RaycastHit>> hits;
    btVector3 from, to;
    RayHits(int mask, bool all, btVector3 from, btVector3 to) : mask(mask), all(all), from(from), to(to) {
        // The exact cast against convex shapes, not the approximate default.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = kAllGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryable(entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Entry* e = entryOf(r.m_collisionObject);
        if (!e) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.point = fromBt(from.lerp(to, r.m_hitFraction));
        h.normal = fromBt(n.normalized());
        h.distance = float((to - from).length() * r.m_hitFraction);
        h.collider = e->collider;
        m_collisionObject = r.m_collisionObject;
        if (!all) {
            hits.clear();
            m_closestHitFraction = r.m_hitFraction;
        }
        hits.emplace_back(r.m_hitFraction, h);
        return all ? m_closestHitFraction : r.m_hitFraction;
    }
};

std::vector<RaycastHit> cast(const Ray& ray, float maxDistance, int mask, bool all) {
    if (!g || !finite(ray.origin) || !finite(ray.direction) || ray.direction.sqrMagnitude() == 0 ||
        std::isnan(maxDistance) || maxDistance <= 0)
        return {};
    World& w = *g;
    syncAll(w, false);
    const float length = std::min(maxDistance, Physics::kMaxRayLength);
    const btVector3 from = bt(ray.origin), to = bt(ray.origin + ray.direction * length);
    RayHits cb(mask, all, from, to);
    w.world.rayTest(from, to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RaycastHit> out;
    out.reserve(cb.hits.size());
    for (auto& h : cb.hits) out.push_back(h.second);
    return out;
}

struct OverlapHits : btCollisionWorld::ContactResultCallback {
    int mask;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    OverlapHits(int mask, const btCollisionObject* probe) : mask(mask), probe(probe) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = kAllGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && queryable(entryOf(o), mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > kTouchSlack) return 0;
        const btCollisionObject* o = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Entry* e = entryOf(o)) found.push_back(e->collider);
        return 0;
    }
};

}  // namespace

// --- Components ---

Rigidbody* Collider::attachedRigidbody() const {
    if (isDestroyed()) return nullptr;
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::OnEnable() {
    World& w = world();
    auto it = w.byCollider.find(this);
    if (it != w.byCollider.end()) {
        Entry& e = *it->second;
        if (!e.weak.expired() && e.weak.lock().get() == this) {
            // Back before its pairs ended: the same entry carries on.
            e.live = true;
            e.destroyed = false;
            e.built = false;
            e.transform = &transform();
            e.owner = &gameObject();
            w.joined = true;
            return;
        }
    }
    auto e = std::make_unique<Entry>();
    e->weak = weak_from_this();
    e->collider = this;
    e->transform = &transform();
    e->owner = &gameObject();
    e->controller = dynamic_cast<CharacterController*>(this);
    e->box = dynamic_cast<BoxCollider*>(this);
    e->sphere = dynamic_cast<SphereCollider*>(this);
    e->capsule = dynamic_cast<CapsuleCollider*>(this);
    e->id = w.nextId++;
    w.byCollider[this] = e.get();
    w.joined = true;
    w.entries.push_back(std::move(e));
}

void Collider::OnDisable() {
    if (!g) return;
    auto it = g->byCollider.find(this);
    if (it == g->byCollider.end()) return;
    Entry& e = *it->second;
    e.live = false;
    e.destroyed = isDestroyed();
    leaveWorld(*g, e);
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    flags_ = 0;
    if (!isActiveAndEnabled() || !finite(motion)) return CollisionFlags::None;
    Transform& tr = transform();
    const Vector3 start = tr.position();
    Vector3 pos = tr.TransformPoint(center);  // the capsule's centre
    const Vector3 offset = pos - start;
    Entry* self = nullptr;
    if (g) {
        syncAll(*g, false);
        if (auto it = g->byCollider.find(this); it != g->byCollider.end() && it->second->live) self = it->second;
    }
    if (!self) {
        tr.setPosition(start + motion);
        velocity_ = Time::deltaTime() > 0 ? motion / Time::deltaTime() : Vector3{};
        return CollisionFlags::None;
    }
    World& w = *g;
    const Vector3 s = absv(tr.lossyScale());
    const float r = std::max(radius * std::max(s.x, s.z), kMinExtent);
    btCapsuleShape shape(r, std::max(0.0f, height * s.y - 2 * r));
    const btQuaternion rot = bt(tr.rotation());
    const float minGroundY = std::cos(slopeLimit * 3.14159265f / 180.0f);
    Vector3 remaining = motion;
    for (int iter = 0; iter < 4 && remaining.sqrMagnitude() > 1e-12f; ++iter) {
        struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
            const btCollisionObject* self;
            Sweep(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestConvexResultCallback(a, b), self(s) {
                m_collisionFilterGroup = kAllGroups;
                m_collisionFilterMask = kAllGroups;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const Entry* e = entryOf(o);
                return o != self && e && e->live && !e->key.trigger && !e->collider->isDestroyed();
            }
        };
        const btVector3 from = bt(pos), to = bt(pos + remaining);
        Sweep cb(from, to, self->object.get());
        w.world.convexSweepTest(&shape, btTransform(rot, from), btTransform(rot, to), cb);
        if (!cb.hasHit()) {
            pos = pos + remaining;
            break;
        }
        const float len = remaining.magnitude();
        const Vector3 dir = remaining / len;
        const float moved = std::max(0.0f, len * float(cb.m_closestHitFraction) - skinWidth);
        pos = pos + dir * moved;
        const Vector3 n = fromBt(cb.m_hitNormalWorld).normalized();
        if (n.y >= minGroundY) flags_ |= std::uint8_t(CollisionFlags::Below);
        else if (n.y <= -minGroundY) flags_ |= std::uint8_t(CollisionFlags::Above);
        else flags_ |= std::uint8_t(CollisionFlags::Sides);
        // Slide: what is left of the motion, without its part into the surface.
        Vector3 left = dir * (len - moved);
        const float into = Vector3::Dot(left, n);
        if (into < 0) left = left - n * into;
        remaining = left;
    }
    tr.setPosition(pos - offset);
    place(w, *self);
    self->synced = tr.localToWorldMatrix();
    velocity_ = Time::deltaTime() > 0 ? (tr.position() - start) / Time::deltaTime() : Vector3{};
    return CollisionFlags(flags_);
}

// --- Queries ---

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto hits = cast(ray, maxDistance, layerMask, false);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return cast(ray, maxDistance, layerMask, true);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    if (!g || !finite(center) || !std::isfinite(radius) || radius < 0) return {};
    World& w = *g;
    syncAll(w, false);
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    OverlapHits cb(layerMask, &probe);
    w.world.contactTest(&probe, cb);
    auto& out = cb.found;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::sort(out.begin(), out.end(), sceneBefore);
    return out;
}

Vector3 Physics::gravity() { return g_gravity; }

void Physics::setGravity(const Vector3& v) {
    if (!finite(v)) return;
    g_gravity = v;
    if (g) {
        g->gravity = v;
        g->world.setGravity(bt(v));
    }
}

}  // namespace platform

// A fresh process has an empty world with the standard gravity.
TANDREL_PROCESS_RESET(resetPhysicsWorld) {
    platform::g.reset();
    platform::g_gravity = {0, -9.81f, 0};
}
