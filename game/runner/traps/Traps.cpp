/*
 * Drives the course's hazards and triggers: falling TNT, a bridge, jump pads, lane switches, fall
 * targets, animated obstacles and a rolling ball. Contact triggers that act on the world note the
 * contact in the physics callback and do the work in LateUpdate, while StartTNT and StartBridge
 * are entry points that begin tweens at once. Start puts the TNT and the bridge into their waiting
 * pose, so it has to run before those two. The later steps of the TNT and the ball look their
 * owner up again through a handle and stop if it is gone.
 */
#include "game/runner/traps/Traps.h"

#include "game/core/audio/AudioManager.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/Animation.h"
#include "platform/world/Material.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Renderer.h"

namespace Tovu {

using platform::Color;
using platform::Ease;
using platform::GameObject;
using platform::Handle;
using platform::Tween;
using platform::Tweens;
using platform::Vector3;

namespace {

const Color kPlateRed{0.6132076f, 0.1070221f, 0.1070221f, 1};

void playOneShot(const char* clip, float volume) {
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, volume, 0);
}
void stopMusic() {
    if (auto* am = AudioManager::Instance()) am->Stop();
}

// The runner the entering collider belongs to, or nullptr.
AllyRunner* runnerOf(const platform::Collider& other) { return other.gameObject().GetComponent<AllyRunner>(); }

// The plate's own material (its renderer's copy), or nullptr.
std::shared_ptr<platform::Material> plateMaterial(const Handle<GameObject>& plate) {
    GameObject* p = plate.get();
    auto* r = p ? p->GetComponent<platform::Renderer>() : nullptr;
    return r ? r->material() : nullptr;
}

void tintPlate(const Handle<GameObject>& plate, const Color& to, float duration) {
    auto mat = plateMaterial(plate);
    if (!mat) return;
    // Both lambdas hold the shared_ptr, so the material outlives its renderer for as long as the
    // tween needs it.
    Tweens::To([mat] { return mat->color(); }, [mat](const Color& c) { mat->setColor(c); }, to, duration)
        .SetEase(Ease::Linear)
        .SetTarget(plate.get());
}

// Plays the music "running" looped once `delay` seconds have passed.
void resumeRunningMusic(float delay) {
    // The audio manager is looked up when the delay ends, not when it is requested, so one that
    // has gone by then is skipped.
    Tweens::DelayedCall(delay, [] {
        if (auto* am = AudioManager::Instance()) am->Play("running", true);
    });
}

}  // namespace

void TrapTNT::Start() {
    for (auto& h : colliderAttack) {
        platform::Collider* c = h.get();
        if (!c) continue;
        // The collider stays off when StartTNT shows the block again; explode is what turns it
        // back on, so the falling block registers no hits through it.
        c->setEnabled(false);
        platform::Transform& t = c->transform();
        // The lift is 10 units in world space, but StartTNT drops the block to local y 0.5, so the
        // landing height depends on the parent and not on where the block was placed.
        t.setPosition(t.position() + Vector3{0, 10, 0});
        c->gameObject().SetActive(false);
    }
    if (auto mat = plateMaterial(BntUpBridge)) mat->setColor({0.7f, 0, 0.06f, 1});
}

void TrapTNT::StartTNT() {
    tintPlate(BntUpBridge, kPlateRed, 0.2f);
    auto self = handle<TrapTNT>();
    for (std::size_t i = 0; i < colliderAttack.size(); ++i) {
        platform::Collider* c = colliderAttack[i].get();
        if (!c) continue;
        c->gameObject().SetActive(true);
        Tween fall = Tweens::LocalMoveY(c->transform(), 0.5f, 0.5f).SetEase(Ease::Linear);
        // The fuse hangs on index 1 alone. The other blocks just fall, and the blast follows one
        // landing instead of starting once per block.
        if (i != 1) continue;
        // The second block's landing lights the fuse: three pulses and a fade, then the blast.
        fall.OnComplete([self] {
            TrapTNT* trap = self.get();
            if (!trap) return;
            // The four steps take 0.3 s each, so the blast comes 1.2 s after the landing and 1.7 s
            // after StartTNT. Each of the first three rises from 1 to 2 and the next starts over
            // at 1; the last fades from 2 to 1. A null material skips the glow but keeps the
            // timing.
            auto mat = trap->matTNT;
            auto set = [mat](float v) {
                if (mat) mat->SetFloat("_intesity", v);
            };
            auto seq = Tweens::NewSequence();
            seq.Append(Tweens::Float(1, 2, 0.3f, set))
                .Append(Tweens::Float(1, 2, 0.3f, set))
                .Append(Tweens::Float(1, 2, 0.3f, set))
                .Append(Tweens::Float(2, 1, 0.3f, set))
                .AppendCallback([self] {
                    if (auto* t = self.get()) t->explode();
                });
            seq.SetTarget(&trap->gameObject());
        });
    }
}

void TrapTNT::explode() {
    // The colliders come on with the blast and remain on after the meshes are hidden below.
    for (auto& h : colliderAttack)
        if (auto* c = h.get()) c->setEnabled(true);
    // At most the first two effects play; a shorter or empty list is fine.
    for (std::size_t i = 0; i < fx.size() && i < 2; ++i)
        if (auto* p = fx[i].get()) p->Play();
    for (auto& h : colliderAttack)
        if (auto* c = h.get())
            if (auto* r = c->gameObject().GetComponent<platform::MeshRenderer>()) r->setEnabled(false);
    playOneShot("explosion", 1);
}

void TrapTNT::remapReferences(const platform::CloneMap& map) {
    for (auto& h : colliderAttack) h = map.remap(h);
    for (auto& h : fx) h = map.remap(h);
    BntUpBridge = map.remap(BntUpBridge);
}

void TriggerBridge::Start() {
    // The halves stand at opposite quarter turns about x, and StartBridge brings both to 0 so that
    // they lie level.
    if (auto* b = Bridge1.get()) b->transform().setLocalEulerAngles({90, 0, 0});
    if (auto* b = Bridge2.get()) b->transform().setLocalEulerAngles({-90, 0, 0});
    if (auto* p = BntUpBridge.get()) p->transform().setLocalPosition({0, 0, 0});
    if (auto mat = plateMaterial(BntUpBridge)) mat->setColor({0.1058824f, 0.6117647f, 0.1762751f, 1});
    if (auto* d = TriggerDeath.get()) d->SetActive(true);
}

void TriggerBridge::StartBridge() {
    for (auto* half : {Bridge1.get(), Bridge2.get()})
        if (half) Tweens::LocalRotate(half->transform(), {0, 0, 0}, 0.4f).SetEase(Ease::Linear);
    if (auto* p = BntUpBridge.get()) Tweens::LocalMoveY(p->transform(), -0.6f, 0.2f).SetEase(Ease::Linear);
    tintPlate(BntUpBridge, kPlateRed, 0.2f);
    // The death trigger goes off as the halves begin to turn, not when they are down 0.4 s later,
    // so a runner arriving during the turn no longer meets it.
    if (auto* d = TriggerDeath.get()) d->SetActive(false);
}

void TriggerBridge::remapReferences(const platform::CloneMap& map) {
    Bridge1 = map.remap(Bridge1);
    Bridge2 = map.remap(Bridge2);
    BntUpBridge = map.remap(BntUpBridge);
    TriggerDeath = map.remap(TriggerDeath);
}

void JumperTrigger::OnTriggerEnter(const platform::Collider& other) {
    if (auto* r = runnerOf(other)) pending_.push_back(r->handle<AllyRunner>());
}

void JumperTrigger::LateUpdate() {
    if (pending_.empty()) return;
    // Taking the list out first lets a contact reported during the loop wait for the next
    // LateUpdate without disturbing the iteration.
    auto arrived = std::move(pending_);
    pending_.clear();
    for (auto& h : arrived) {
        AllyRunner* r = h.get();
        if (!r) continue;
        // A runner that falls back onto the pad during its jump finishes that
        // jump: a new one would start from mid-air and land there.
        if (!r->isJumping) r->Jump();
        // The jump is per runner, but the sound and the music break are per pad: when five runners
        // arrive together, five jump and the sound plays once.
        if (isTrigged) continue;
        isTrigged = true;
        playOneShot("jump", 0.7f);
        stopMusic();
        resumeRunningMusic(1);
    }
}

void TriggerSideOn::OnTriggerEnter(const platform::Collider& other) {
    if (!isTrigged && runnerOf(other)) pending_ = true;
}

void TriggerSideOn::LateUpdate() {
    // Several runners entering in one frame raise the same flag, and isTrigged then shuts the
    // trigger, so the crowd switches lane once.
    if (!pending_ || isTrigged) return;
    pending_ = false;
    isTrigged = true;
    playOneShot("jump", 0.7f);
    stopMusic();
    // A starting trigger passes true and sends the crowd up to the side lane; an end trigger
    // passes false, brings it down and also hides ObjSideOn.
    if (auto* crowd = CrowdController::Instance()) crowd->CrowdSwitchLane(!isEndJump);
    if (isEndJump)
        if (auto* side = ObjSideOn.get()) side->SetActive(false);
    resumeRunningMusic(0.7f);
}

void TriggerSideOn::remapReferences(const platform::CloneMap& map) {
    ObjSideOn = map.remap(ObjSideOn);
    PosEndJump = map.remap(PosEndJump);
}

Vector3 TriggerDeath::FallTarget(const Vector3& p) const {
    // With the runner at (2, 0, 10) and PosEnd at (5, -8, 14) the result is (2, -8, 14). Without
    // PosEnd the runner's own point comes back, which means no fall.
    GameObject* end = PosEnd.get();
    if (!end) return p;
    const Vector3 e = end->transform().position();
    return {p.x, e.y, e.z};
}
void TriggerDeath::remapReferences(const platform::CloneMap& map) { PosEnd = map.remap(PosEnd); }

Vector3 TriggerEdge::FallTarget(const Vector3& p) const {
    // Here x comes from the marker and z from the runner: the runner at (2, 0, 10) and PosEnd at
    // (5, -8, 14) give (5, -8, 10).
    GameObject* end = PosEnd.get();
    if (!end) return p;
    const Vector3 e = end->transform().position();
    return {e.x, e.y, p.z};
}
void TriggerEdge::remapReferences(const platform::CloneMap& map) { PosEnd = map.remap(PosEnd); }

// Whatever collider enters counts, unlike the jump pad, which looks for a runner.
void Obs_Anim::OnTriggerEnter(const platform::Collider& other) { pending_ = true; }
void Obs_Anim::LateUpdate() {
    if (!pending_) return;
    pending_ = false;
    // The collider goes off before the clip starts, so later contacts do not replay it.
    if (auto* c = gameObject().GetComponent<platform::Collider>()) c->setEnabled(false);
    // The legacy player has no blending: the clip starts at once.
    if (auto* a = anim.get()) a->Play(name);
}
void Obs_Anim::remapReferences(const platform::CloneMap& map) { anim = map.remap(anim); }

void Obstacle_RollingBall::OnTriggerEnter(const platform::Collider& other) {
    if (!triggered) pending_ = true;
}

void Obstacle_RollingBall::LateUpdate() {
    if (!pending_ || triggered) return;
    pending_ = false;
    // Set before rolling, so contacts during or after the roll cannot start a second one.
    triggered = true;
    roll();
}

void Obstacle_RollingBall::roll() {
    GameObject* ball = theBall.get();
    if (!ball || tranPaths.empty() || !tranPaths[0]) return;
    // The first point has its own tween, so pos holds the rest: with four tranPaths it has three
    // slots, and tranPaths[1] to [3] fill pos[0] to [2].
    pos.assign(tranPaths.size() - 1, Vector3{});
    auto self = handle<Obstacle_RollingBall>();
    // The move to the first point and the path after it take `duration` each, so the default of 3
    // gives 6 s in all.
    Tweens::Move(ball->transform(), tranPaths[0]->transform().position(), duration).OnKill([self] {
        Obstacle_RollingBall* rb = self.get();
        GameObject* b = rb ? rb->theBall.get() : nullptr;
        if (!b) return;
        // The points are read when the first leg ends, so any that moved in the meantime count at
        // their new place.
        for (std::size_t i = 1; i < rb->tranPaths.size(); ++i)
            if (auto* p = rb->tranPaths[i].get()) rb->pos[i - 1] = p->transform().position();
        Tweens::Path(b->transform(), rb->pos, rb->duration, rb->pathType, 10).SetEase(Ease::Linear);
    });
}

void Obstacle_RollingBall::remapReferences(const platform::CloneMap& map) {
    theBall = map.remap(theBall);
    for (auto& h : tranPaths) h = map.remap(h);
}

void MachineGunObstacle::OnTriggerStay(const platform::Collider& other) {
    // With several objects inside, the last one reported becomes the target. An exit by one of
    // them clears it until the next stay report sets it again.
    target = other.gameObject().handle();
    canShoot = false;
}
void MachineGunObstacle::OnTriggerExit(const platform::Collider& other) { target.reset(); }
void MachineGunObstacle::remapReferences(const platform::CloneMap& map) {
    for (auto& h : fxShoot) h = map.remap(h);
    for (auto& h : firePoint) h = map.remap(h);
    bulletPrefab = map.remap(bulletPrefab);
    target = map.remap(target);
}

}  // namespace Tovu
