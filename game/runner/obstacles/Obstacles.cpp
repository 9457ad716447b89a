/*
 * Drives the moving hazards. Most components build a list of phases in Start and pass it to a
 * phase chain, along with the phase to begin with. A phase holds a function that makes its tween
 * from where the object stands when the function is called, so relative moves build on each other
 * and must add up to zero over a cycle to stay in place. The self spinner uses one looping tween,
 * the rolling one turns in Update, and the cannon works from a timer plus Update. A builder at the
 * end lays out a sample set of hazards.
 */
#include "game/runner/obstacles/Obstacles.h"

#include <optional>

#include "game/runner/crowd/Utilities.h"
#include "game/runner/obstacles/ObstacleCollider.h"
#include "game/runner/obstacles/PhaseChain.h"
#include "platform/Time.h"
#include "platform/world/Rigidbody.h"
#include "platform/world/Tween.h"

namespace Tovu {

using platform::Ease;
using platform::GameObject;
using platform::Handle;
using platform::RotateMode;
using platform::Transform;
using platform::Tween;
using platform::Tweens;
using platform::Vector3;

namespace {

using U = Utilities;

// A phase on the transform of `obj`; none once the object is gone.
Phase on(const Handle<GameObject>& obj, std::function<Tween(Transform&)> make) {
    // Captures the handle, not a pointer, because the object may be destroyed between two phases.
    // The handle is looked up again on each call, and an empty tween is returned once it leads
    // nowhere.
    return Phase{[obj, make] {
                     GameObject* o = obj.get();
                     return o ? make(o->transform()) : Tween{};
                 },
                 {}};
}

// The ease (none: the tween system's default) and the delay of a phase.
Tween shape(Tween t, std::optional<Ease> ease, float delay = 0) {
    // With no ease given, SetEase is not called at all, so the default stays in force. A delay of
    // zero or less is left out in the same way.
    if (ease) t.SetEase(*ease);
    if (delay > 0) t.SetDelay(delay);
    return t;
}

Phase localX(const Handle<GameObject>& obj, std::function<float()> delta, float duration,
             std::optional<Ease> ease, float delay = 0) {
    // The delta is a function so that it is asked for when the tween is made, not when the phase
    // is built; a value changed in between still counts. An object at x = 2 with a delta of 3
    // heads for 5.
    return on(obj, [=](Transform& t) {
        return shape(Tweens::LocalMoveX(t, t.localPosition().x + delta(), duration), ease, delay);
    });
}
Phase localX(const Handle<GameObject>& obj, float delta, float duration, std::optional<Ease> ease, float delay = 0) {
    return localX(obj, [delta] { return delta; }, duration, ease, delay);
}
Phase localY(const Handle<GameObject>& obj, float delta, float duration, std::optional<Ease> ease, float delay = 0) {
    return on(obj, [=](Transform& t) {
        return shape(Tweens::LocalMoveY(t, t.localPosition().y + delta, duration), ease, delay);
    });
}
Phase localZ(const Handle<GameObject>& obj, float delta, float duration, std::optional<Ease> ease, float delay = 0) {
    return on(obj, [=](Transform& t) {
        return shape(Tweens::LocalMoveZ(t, t.localPosition().z + delta, duration), ease, delay);
    });
}
Phase worldX(const Handle<GameObject>& obj, float delta, float duration, std::optional<Ease> ease, float delay = 0) {
    // Measures along the world's axis, so unlike localX the direction does not follow a rotated
    // parent.
    return on(obj, [=](Transform& t) {
        return shape(Tweens::MoveX(t, t.position().x + delta, duration), ease, delay);
    });
}
Phase worldY(const Handle<GameObject>& obj, float delta, float duration, std::optional<Ease> ease, float delay = 0) {
    return on(obj, [=](Transform& t) {
        return shape(Tweens::MoveY(t, t.position().y + delta, duration), ease, delay);
    });
}
// The world Euler z angle turned by `delta` degrees from where it stands.
Phase worldZAngle(const Handle<GameObject>& obj, float delta, float duration, std::optional<Ease> ease,
                  float delay, RotateMode mode) {
    // Only z changes; x and y are read back from the current rotation and passed on, since the
    // tween takes all three angles.
    return on(obj, [=](Transform& t) {
        Vector3 e = t.eulerAngles();
        e.z += delta;
        return shape(Tweens::Rotate(t, e, duration, mode), ease, delay);
    });
}
Phase localAngles(const Handle<GameObject>& obj, const Vector3& to, float duration, std::optional<Ease> ease,
                  float delay = 0) {
    // The target is a fixed rotation, not an offset, so repeated swings cannot add up to a drift.
    return on(obj, [=](Transform& t) { return shape(Tweens::LocalRotate(t, to, duration), ease, delay); });
}
Phase worldAngles(const Handle<GameObject>& obj, const Vector3& to, float duration, std::optional<Ease> ease) {
    return on(obj, [=](Transform& t) { return shape(Tweens::Rotate(t, to, duration), ease); });
}
Phase scaleTo(const Handle<GameObject>& obj, const Vector3& to, float duration, std::optional<Ease> ease,
              float delay = 0) {
    return on(obj, [=](Transform& t) { return shape(Tweens::Scale(t, to, duration), ease, delay); });
}
Phase scaleX(const Handle<GameObject>& obj, float to, float duration, std::optional<Ease> ease, float delay) {
    // Takes y and z from the current scale, so that only the width is animated.
    return on(obj, [=](Transform& t) {
        Vector3 s = t.localScale();
        s.x = to;
        return shape(Tweens::Scale(t, s, duration), ease, delay);
    });
}

}  // namespace

void DestroyableObstacleFxPos::remapReferences(const platform::CloneMap& map) {
    // A copied obstacle must use the positions inside its own copy, not those of the source.
    for (auto& h : destructionFxPos) h = map.remap(h);
}
void FragileObstacle::remapReferences(const platform::CloneMap& map) { rig = map.remap(rig); }
void Obstacle30_BoxingStuff::remapReferences(const platform::CloneMap& map) {
    for (auto& h : boxings) h = map.remap(h);
}

void Obs_Moving::Start() {
    auto obj = gameObject().handle();
    // With an offset of 3 from x = 0, the right-hand variant goes 0, 3, 0. The other begins with
    // the second phase and goes 0, -3, 0. Both keep to one side of the starting point.
    std::vector<Phase> phases{localX(obj, offset, duration, Ease::Linear, delay),
                              localX(obj, -offset, duration, Ease::Linear, delay)};
    PhaseChain::Run(std::move(phases), isRight ? 0 : 1, HandOver::Completion);
}

void Obs_Pendulum::Start() {
    auto obj = gameObject().handle();
    const Vector3 left{0, 0, leftAngleLimit}, right{0, 0, rightAngleLimit};
    // A half swing to the far side first, then full swings back and forth.
    std::vector<Phase> phases{localAngles(obj, isRight ? left : right, speed * 0.5f, Ease::Linear, delay),
                              localAngles(obj, isRight ? right : left, speed, Ease::Linear, delay),
                              localAngles(obj, isRight ? left : right, speed, Ease::Linear, delay)};
    // The closing 1 makes the repeat return to the first full swing, so the half swing is done
    // just once.
    PhaseChain::Run(std::move(phases), 0, HandOver::Completion, 1);
}

void Obstacle11_SpikeWall_Stab::Start() {
    auto obj = gameObject().handle();
    auto self = handle<Obstacle11_SpikeWall_Stab>();
    // Reads the range through a handle to the component each time a tween is made. The sign change
    // after Run therefore reaches the tweens made from then on, and a destroyed component yields
    // 0.
    auto range = [self] { return self ? self->movementRange : 0.0f; };
    std::vector<Phase> phases{
        localX(obj, [range] { return -range(); }, U::OBS11_SHRINKING_TIME, Ease::OutCirc),
        localX(obj, range, U::OBS11_STABBING_TIME, Ease::OutBounce, U::OBS11_STALL_TIME)};
    PhaseChain::Run(std::move(phases), 0, HandOver::End);
    if (!leftSide) movementRange = -movementRange;
}

namespace {
std::vector<Phase> stabbingSpikesPhases(const Handle<GameObject>& obj) {
    return {worldY(obj, 2.4f, U::OBS12_STABBING_TIME, Ease::OutBounce),
            worldY(obj, -2.4f, U::OBS12_SHRINKING_TIME, Ease::InOutSine),
            Phase{[obj] {
                      GameObject* o = obj.get();
                      if (!o) return Tween{};
                      // The pause is an empty delayed call, which makes it a tween like the other
                      // two, so the chain can wait for its end. One cycle is 2.4 up, 2.4 down,
                      // then the stall.
                      Tween wait = Tweens::DelayedCall(U::OBS12_STALL_TIME, [] {});
                      wait.SetTarget(o);
                      return wait;
                  },
                  {}}};
}
}  // namespace

void Obstacle12_StabbingSpikes_Stab::Start() {
    if (stabbing) PhaseChain::Run(stabbingSpikesPhases(gameObject().handle()), 0, HandOver::End);
}
void Obstacle12_StabbingSpikes_Stab::ChangeTrapStatus() {
    // A trap whose `stabbing` is off stands still after Start; this call sets it going from the
    // rise. It neither reads nor changes the flag.
    PhaseChain::Run(stabbingSpikesPhases(gameObject().handle()), 0, HandOver::End);
}

void Obstacle13_SpikePit::Start() {
    auto obj = gameObject().handle();
    const float r = U::OBS13_SPIKEPIT_MOVEMENT_RANGE, stall = U::OBS13_SPIKEPIT_STALL_TIME;
    PhaseChain::Run({worldX(obj, -r, movingTime, Ease::InOutSine, stall),
                     worldX(obj, r, movingTime, Ease::InOutSine, stall)},
                    0, HandOver::End);
}

void Obstacle15_SpikeBarrier_Spin::Start() {
    auto obj = gameObject().handle();
    const float t = U::OBS15_SPIKEBARRIER_MOVING_TIME, stall = U::OBS15_SPIKEBARRIER_STALL_TIME;
    // Both turns overshoot and settle back. From 0 the angle goes to 182.5, then 180, then -2.5,
    // then 0, so a full cycle ends where it began. The settling takes a sixth of the turning time
    // and has no stall before it.
    PhaseChain::Run({worldZAngle(obj, 182.5f, t, Ease::InSine, stall, RotateMode::FastBeyond360),
                     worldZAngle(obj, -2.5f, t / 6, Ease::OutCubic, 0, RotateMode::Fast),
                     worldZAngle(obj, -182.5f, t, Ease::InSine, stall, RotateMode::FastBeyond360),
                     worldZAngle(obj, 2.5f, t / 6, Ease::OutCubic, 0, RotateMode::Fast)},
                    0, HandOver::End);
}

void Obstacle16_RollingSpikeCylinder_Movement::Start() {
    auto obj = gameObject().handle();
    // The four moves trace a rectangle. With a zRange of 4 and a yRange of 1, the offset in (y, z)
    // goes (0, -4), (-1, -4), (-1, 0) and back to (0, 0).
    PhaseChain::Run({localZ(obj, -zRange, phaseTime, Ease::InOutSine, stallTime),
                     localY(obj, -yRange, phaseTime, Ease::InOutSine, stallTime),
                     localZ(obj, zRange, phaseTime, Ease::InOutSine, stallTime),
                     localY(obj, yRange, phaseTime, Ease::InOutSine, stallTime)},
                    0, HandOver::End);
}

void Obstacle19_DualRotatingPendulums::Start() {
    if (!canRotate) return;
    const float t = U::OBS19_DUAL_ROTATING_PENDULUMS_MOVING_TIME;
    // The parts take turns: all four phases share one chain, so the second part swings out only
    // after the first is back at 0. Slowing on the way out and speeding up on the way back gives
    // the look of a weight on an arm.
    PhaseChain::Run({worldAngles(rotatingPart1, {0, 0, -60}, t, Ease::OutCubic),
                     worldAngles(rotatingPart1, {0, 0, 0}, t, Ease::InCubic),
                     worldAngles(rotatingPart2, {0, 0, 60}, t, Ease::OutCubic),
                     worldAngles(rotatingPart2, {0, 0, 0}, t, Ease::InCubic)},
                    0, HandOver::End);
}
void Obstacle19_DualRotatingPendulums::remapReferences(const platform::CloneMap& map) {
    rotatingPart1 = map.remap(rotatingPart1);
    rotatingPart2 = map.remap(rotatingPart2);
}

void Obstacle1_MovingLongBox::Start() {
    if (!moving) return;
    auto obj = gameObject().handle();
    const float r = U::OBS1_LONG_BOX_MOVEMENT_RANGE, stall = U::OBS1_LONG_BOX_STALL_TIME;
    PhaseChain::Run({localX(obj, -r, movingTime, Ease::InOutSine, stall),
                     localX(obj, r, movingTime, Ease::InOutSine, stall)},
                    0, HandOver::End);
}

void Obstacle1_MovingPanel::Start() {
    auto obj = gameObject().handle();
    // The sideways variant moves in local space, the upright one in world space. The start index
    // picks the direction of the first move: from the left it goes by +r, from the top by -r, and
    // otherwise the opposite move comes first.
    if (horizontalMove) {
        const float r = U::OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE;
        const float t = U::OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME;
        const float stall = U::OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME;
        PhaseChain::Run({localX(obj, r, t, Ease::InOutCubic, stall), localX(obj, -r, t, Ease::InOutCubic, stall)},
                        movingFromLeft ? 0 : 1, HandOver::End);
    } else {
        const float r = U::OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE;
        const float stall = U::OBS1_MOVING_PANEL_VERTICAL_STALL_TIME;
        PhaseChain::Run({worldY(obj, -r, verticalMovingTime, Ease::InOutCubic, stall),
                         worldY(obj, r, verticalMovingTime, Ease::InOutCubic, stall)},
                        movingFromTop ? 0 : 1, HandOver::End);
    }
}

void Obstacle2_MobileSphere::Start() {
    auto obj = gameObject().handle();
    const float h = U::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT, t = U::OBS2_MOBILE_SPHERE_JUMPING_TIME;
    // Follows the fall, so the ball flattens as it lands, in a quarter of the jump time.
    Phase squash = scaleTo(obj, {U::OBS2_MOBILE_SPHERE_SHRINKING_X_SCALE, U::OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE, 1},
                           t * 0.25f, std::nullopt);
    // The stretch back to full size runs beside the next rise and hands over
    // to nothing.
    squash.afterEnd = [obj, t] {
        if (GameObject* o = obj.get()) Tweens::Scale(o->transform(), Vector3{1, 1, 1}, t * 0.25f);
    };
    // Starting in the air skips the rise, so the first move is a fall by h from where the ball was
    // placed; such a ball has to be set up h above its landing height.
    PhaseChain::Run({worldY(obj, h, t, Ease::OutCubic), worldY(obj, -h, t, Ease::InCubic), std::move(squash)},
                    initOnAir ? 1 : 0, HandOver::End);
}

void Obstacle3_ImmobileSphere::Start() {
    auto obj = gameObject().handle();
    const float t = U::OBS3_IMMOBILE_SPHERE_SCALING_TIME;
    // These are absolute sizes, so the scale the object was given in the scene is replaced in the
    // first phase.
    PhaseChain::Run({scaleTo(obj, {1.5f, 1.5f, 1.5f}, t, Ease::InOutElastic),
                     scaleTo(obj, {0.6f, 0.6f, 0.6f}, t, Ease::InOutElastic)},
                    0, HandOver::End);
}

void Obstacle4_Springs_Bounce::Start() {
    auto obj = gameObject().handle();
    const float stall = U::OBS4_SPRINGS_STALL_TIME;
    PhaseChain::Run({scaleX(obj, 1.5f, U::OBS4_SPRINGS_BOUNCING_TIME, Ease::OutElastic, stall),
                     scaleX(obj, 0.5f, U::OBS4_SPRINGS_SHRINKING_TIME, Ease::OutCubic, stall)},
                    0, HandOver::End);
}

void Obstacle5_Saw_Horizontal_Movement::Start() {
    if (!moving) return;
    auto obj = gameObject().handle();
    const float t = U::OBS5_SAW_MOVING_TIME, stall = U::OBS5_SAW_STALL_TIME;
    // A saw that does not start from the left begins with the move by -movementRange, so its
    // resting place is the other end of the track.
    PhaseChain::Run({localX(obj, movementRange, t, Ease::InOutQuad, stall),
                     localX(obj, -movementRange, t, Ease::InOutQuad, stall)},
                    moveFromLeft ? 0 : 1, HandOver::End);
}

void Obstacle8_SlamHammer::Start() {
    auto obj = gameObject().handle();
    // The raise takes the slam's time as well.
    const float t = U::OBS8_SLAMMING_TIME, stall = U::OBS8_STALL_TIME;
    // The angles are relative: 45 degrees one way with a bounce at the end, then 45 back, which
    // restores the tilt the hammer was placed with.
    PhaseChain::Run({worldZAngle(obj, -45, t, Ease::OutBounce, stall, RotateMode::Fast),
                     worldZAngle(obj, 45, t, Ease::InCubic, stall, RotateMode::Fast)},
                    0, HandOver::End);
}

void Obstacle9_Axe::Start() {
    auto obj = gameObject().handle();
    const float t = U::OBS9_AXE_SLIDE_TIME;
    // An axe placed at 0 turns 45 degrees in its first phase but 90 in each later one, all in the
    // same time, so the opening swing is slower.
    PhaseChain::Run({localAngles(obj, {0, 0, 45}, t, Ease::InOutSine), localAngles(obj, {0, 0, -45}, t, Ease::InOutSine)},
                    0, HandOver::End);
}

void Obstacle_XMovement::Start() {
    if (!moving) return;
    auto obj = gameObject().handle();
    PhaseChain::Run({worldX(obj, -movingRange, movingTime, Ease::InOutCubic, stallTime),
                     worldX(obj, movingRange, movingTime, Ease::InOutCubic, stallTime)},
                    0, HandOver::End);
}

void Obstacle_SelfSpinner::Start() {
    Transform& t = transform();
    Vector3 e = t.eulerAngles();
    // The target lies a full turn away, so the jump back to the start on each restart shows the
    // same pose and cannot be seen. The linear ease keeps the speed equal across that seam.
    const float turn = clockwise ? 360.0f : -360.0f;
    switch (spinningAxis) {
        case spinAxis::x: e.x += turn; break;
        case spinAxis::y: e.y += turn; break;
        case spinAxis::z: e.z += turn; break;
    }
    Tweens::Rotate(t, e, timePerRound, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, platform::LoopType::Restart);
}

void Obs_Rolling::Update() {
    Vector3 e = transform().eulerAngles();
    // Scaled by the frame time, so the rate does not depend on the frame rate: a speed of 3 with
    // direction 1 turns 30 degrees per second.
    e.y += speed * float(direction) * 10 * platform::Time::deltaTime();
    transform().setEulerAngles(e);
}

Obs_Cannon::Obs_Cannon() { registerNames(); }
// The registered function captures `this`, so a copy has to register its own; otherwise its timer
// would fire the source cannon.
Obs_Cannon::Obs_Cannon(const Obs_Cannon& other) : platform::Copyable<Obs_Cannon>(other) { registerNames(); }

void Obs_Cannon::registerNames() {
    // The repeating timer: each shot books the next one on the fixed grid
    // from the first, so the shots do not drift.
    registerMethod("Shoot", [this] {
        Shoot();
        // With a repeat time of 2 and a first shot due at 10.01, the next is due at 12.01. If the
        // first really ran at 10.03, it is booked 1.98 ahead, which absorbs the lateness.
        nextShot_ += double(repeatTime);
        Invoke("Shoot", float(nextShot_ - platform::Time::time()));
    });
}

void Obs_Cannon::Start() {
    // Noted before the first shot moves the bullet, since later bullets are created at this spot.
    if (GameObject* b = bulletRef.get()) posSpawn = b->transform().position();
    countTime = 0;
    isActive = false;
    bulletCurr = bulletRef;
    // Uses the same 0.01 as the Invoke below, so the grid begins at the moment the first shot is
    // due.
    nextShot_ = platform::Time::time() + 0.01;
    Invoke("Shoot", 0.01f);
}

void Obs_Cannon::Shoot() {
    // Only marks the loaded bullet as flying; the movement itself happens in Update while
    // `isActive` is set.
    bulletShoot = bulletCurr;
    isActive = true;
}

void Obs_Cannon::Update() {
    if (!isActive) return;
    const float dt = platform::Time::deltaTime();
    GameObject* flying = bulletShoot.get();
    // The bullet flies against the cannon's forward axis, hence the minus.
    if (flying) flying->transform().setPosition(flying->transform().position() - transform().forward() * speedBullet * dt);
    countTime += dt;
    // The flight ends 0.1 seconds before the next shot is due, so a fresh bullet is loaded by the
    // time Shoot takes `bulletCurr`. With a repeat time of 2 it lasts about 1.9 seconds.
    if (countTime < repeatTime - 0.1f) return;
    isActive = false;
    if (flying) {
        // The flown bullet is the pattern for the next one and supplies its rotation and parent,
        // so it must be copied before it is destroyed.
        GameObject* fresh =
            GameObject::Instantiate(flying, posSpawn, flying->transform().rotation(), flying->parent());
        bulletCurr = fresh ? fresh->handle() : Handle<GameObject>{};
        GameObject::Destroy(flying);
    }
    countTime = 0;
}

void Obs_Cannon::remapReferences(const platform::CloneMap& map) {
    // All three handles are carried over, so a cannon copied in mid-flight goes on with its own
    // bullets.
    bulletRef = map.remap(bulletRef);
    bulletCurr = map.remap(bulletCurr);
    bulletShoot = map.remap(bulletShoot);
}

std::vector<GameObject*> BuildMovingObstacles(int count, const Vector3& origin, float spacing) {
    std::vector<GameObject*> out;
    GameObject* root = GameObject::Create("MovingObstacles");
    root->transform().setPosition(origin);
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("Obstacle" + std::to_string(i), root);
        // Rows of five, at x = -6, -3, 0, 3 and 6. The column and the kind both come from i % 5,
        // so each column holds a single kind: index 7 is a pendulum at x = 0 in the second row. A
        // count of zero leaves just the empty root.
        const int row = i / 5, col = i % 5;
        o->transform().setLocalPosition({float(col - 2) * 3, 0.5f, float(row) * spacing});
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.5f, 1, 1};
        // The tweens write the transform directly, so the body is kinematic and forces such as
        // gravity do not act on it.
        o->AddComponent<platform::Rigidbody>()->isKinematic = true;
        o->AddComponent<ObstacleCollider>();
        switch (i % 5) {
            case 0: {
                auto* m = o->AddComponent<Obs_Moving>();
                m->offset = 3;
                m->duration = 1;
                break;
            }
            case 1: {
                auto* m = o->AddComponent<Obstacle_XMovement>();
                // One leg is a stall of 0.2 and a move of 1.2, so out and back take 2.8 seconds.
                m->moving = true;
                m->movingRange = 3;
                m->movingTime = 1.2f;
                m->stallTime = 0.2f;
                break;
            }
            case 2: {
                auto* p = o->AddComponent<Obs_Pendulum>();
                p->leftAngleLimit = -40;
                p->rightAngleLimit = 40;
                p->speed = 1.5f;
                break;
            }
            case 3: o->AddComponent<Obstacle_SelfSpinner>()->timePerRound = 2; break;
            default: o->AddComponent<Obstacle9_Axe>(); break;
        }
        out.push_back(o);
    }
    return out;
}

}  // namespace Tovu
