#pragma once
// Short course pieces for the tests of the hazards, road enemies, chasers and
// the final defence: a sound manager that knows the course's clips, runners
// with a body that the physics sees, and trigger volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/audio/AudioManager.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/AllyShooter.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"
#include "platform/world/Collider.h"
#include "platform/world/Rigidbody.h"
#include "support/Fixture.h"

namespace coursetest {

using platform::GameObject;
using platform::Vector3;

// An angle in (-180, 180].
inline float signedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

class CourseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* obj = GameObject::Create("AudioManager");
        audio = obj->AddComponent<AudioManager>();
        auto source = [&](const char* name) {
            auto* s = GameObject::Create(name, obj)->AddComponent<platform::AudioSource>();
            s->playOnAwake = false;
            return s;
        };
        music = source("Music");
        sound = source("Sound");
        audio->musicSource = music->handle<platform::AudioSource>();
        audio->soundSource = sound->handle<platform::AudioSource>();
        for (const char* clip : {"ButtonTrigger", "TrapSound", "explosion", "jump", "impact", "death"})
            audio->soundsFX.push_back(platform::AudioClip::make(clip, 0.5f));
        audio->musics = {platform::AudioClip::make("running", 30)};
    }

    // The effects played so far, in order.
    std::vector<std::string> oneShots() const {
        std::vector<std::string> out;
        for (auto& r : sound->records().entries())
            if (r.kind == platform::AudioSource::Record::Kind::OneShot) out.push_back(r.clip);
        return out;
    }
    int count(const std::string& clip) const {
        int n = 0;
        for (auto& c : oneShots()) n += c == clip;
        return n;
    }
    // The tracks started so far.
    std::vector<std::string> tracks() const {
        std::vector<std::string> out;
        for (auto& r : music->records().entries()) out.push_back(r.clip);
        return out;
    }

    // A runner with a capsule body on a kinematic rigid body, initialised; a
    // crowd member when `collected`.
    Tovu::AllyRunner* runner(const Vector3& at, bool collected = true, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create("Runner", parent);
        o->transform().setPosition(at);
        auto* body = o->AddComponent<platform::CapsuleCollider>();
        body->radius = 0.4f;
        o->AddComponent<platform::Rigidbody>()->isKinematic = true;
        o->AddComponent<Tovu::AllyShooter>();
        auto* r = o->AddComponent<Tovu::AllyRunner>();
        r->collected = collected;
        return r;
    }
    // A trigger box with its own object.
    GameObject* volume(const std::string& name, const Vector3& at, const Vector3& size = {2, 2, 2},
                       GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().setPosition(at);
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return o;
    }
    // A runner that died is marked dead, and its object may be gone by now.
    static bool dead(const platform::Handle<Tovu::AllyRunner>& r) { return !r || r->isDead; }
    static void frames(int n) { host::Engine::runFrames(n); }
    static void seconds(double s) { host::Engine::runFor(s); }

    AudioManager* audio = nullptr;
    platform::AudioSource* music = nullptr;
    platform::AudioSource* sound = nullptr;
};

}  // namespace coursetest
