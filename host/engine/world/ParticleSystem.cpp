// Particle systems and the step that moves them on.
//
// Systems register while alive; the step (in the host's tween and animation
// phase) takes the list, advances each live system and keeps those still
// alive for the next frame.
#include "platform/world/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "host/Host.h"
#include "host/engine/EngineInternal.h"
#include "platform/Time.h"

namespace platform {
namespace {

using Systems = host::engine::SteppedComponents<ParticleSystem>;
Systems& systems() {
    static Systems s;
    return s;
}

void stepAll() {
    const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    const auto frame = Time::frameCount();
    systems().stepTaken([&](ParticleSystem& p) { p.advance(frame, p.main.useUnscaledTime ? unscaled : scaled); });
}

// Frame steps summed in floats fall a hair short of a length they should
// reach exactly; this much short counts as reached.
constexpr double kEndSlack = 1e-4;

double seconds(float v) { return std::isfinite(v) && v > 0 ? double(v) : 0.0; }

// This system and, with `withChildren`, every one on the objects below it.
template <typename F>
void forEach(ParticleSystem& self, bool withChildren, F f) {
    if (!withChildren) {
        f(self);
        return;
    }
    std::vector<ParticleSystem*> all;
    std::vector<GameObject*> stack{&self.gameObject()};
    all.push_back(&self);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p != &self && !p->isDestroyed())
                all.push_back(p);
        const auto& ch = o->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            if (!(*it)->isDestroyed()) stack.push_back(*it);
    }
    for (auto* p : all) f(*p);
}

}  // namespace

ParticleSystem::ParticleSystem(const ParticleSystem& other) : Copyable<ParticleSystem>(other), main(other.main) {}

void ParticleSystem::enlist() {
    systems().enlist(*this, enlisted_, stepAll);
}

double ParticleSystem::now() const { return main.useUnscaledTime ? Time::unscaledTime() : Time::time(); }

bool ParticleSystem::IsAlive() const { return playing_ || fade_ > 0; }

void ParticleSystem::playSelf() {
    if (playing_ || !isActiveAndEnabled()) return;
    playing_ = true;
    time_ = 0;
    startFrame_ = Time::frameCount();
    Record r;
    r.startedAt = now();
    record_ = records_.add(r);
    enlist();
}

void ParticleSystem::stopSelf(Record::End how) {
    if (!playing_) return;
    playing_ = false;
    fade_ = seconds(main.startLifetime);
    if (Record* r = records_.find(record_)) {
        r->end = how;
        r->endedAt = now();
    }
}

void ParticleSystem::Play(bool withChildren) {
    forEach(*this, withChildren, [](ParticleSystem& p) { p.playSelf(); });
}

void ParticleSystem::Stop(bool withChildren) {
    forEach(*this, withChildren, [](ParticleSystem& p) { p.stopSelf(Record::End::Stopped); });
}

void ParticleSystem::Clear(bool withChildren) {
    forEach(*this, withChildren, [](ParticleSystem& p) { p.fade_ = 0; });
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) playSelf();
}

void ParticleSystem::OnDisable() {
    stopSelf(Record::End::Stopped);
    fade_ = 0;
}

bool ParticleSystem::advance(std::int64_t frame, float dt) {
    enlisted_ = false;
    if (!IsAlive()) return false;
    enlist();
    if (isDestroyed() || !isActiveAndEnabled() || frame == startFrame_ || !(dt > 0)) return true;
    if (!playing_) {
        fade_ = std::max(0.0, fade_ - dt);
        return IsAlive();
    }
    time_ += dt;
    const double duration = seconds(main.duration);
    if (time_ + kEndSlack >= duration) {
        if (main.loop && duration > 0) {
            time_ = std::fmod(time_, duration);
            if (time_ + kEndSlack >= duration) time_ = 0;
        } else if (!main.loop) {
            time_ = duration;
            stopSelf(Record::End::Finished);
        } else {
            time_ = 0;
        }
    }
    return true;
}

}  // namespace platform
