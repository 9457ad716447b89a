/*
 * Runs the road enemies from first touch to explosion. The base class queues contacts and passes
 * them to TriggerEnter in LateUpdate; that call picks the target and sets `active`, and from then
 * on UpdateLogic chases and attacks each frame. Creeper and Zombie differ in those two methods and
 * share chaseStep and explode. The animation events and the spawner stand beside this and act
 * through handles.
 */
#include "game/runner/enemies/EnemyRoad.h"

#include "foundation/PlayerPrefsUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/Device.h"
#include "platform/Time.h"
#include "platform/world/Animator.h"
#include "platform/world/AudioSource.h"
#include "platform/world/Material.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderer.h"
#include "platform/world/Tween.h"

namespace Tovu {

using platform::GameObject;
using platform::Quaternion;
using platform::Tweens;
using platform::Vector3;

namespace {
// Governs the enemies' own sound sources; the explosion in explode() is played without asking it.
bool soundSettingOn() { return davazi::sdk::PlayerPrefsUtil::MusicSetting() == 1; }

// The crowd member the entering collider belongs to, or nullptr for anything
// else (a free runner, a runner that left the crowd).
AllyRunner* collectedRunner(const platform::Collider& other) {
    auto* r = other.gameObject().GetComponent<AllyRunner>();
    return r && r->collected && !r->isDead ? r : nullptr;
}
}  // namespace

// Leaves out pending_, so a clone does not handle contacts of its source. A new field has to be
// added to this list by hand, or clones get its default value.
EnemyRoad::EnemyRoad(const EnemyRoad& other)
    : platform::Component(other),
      animator(other.animator),
      soundSource(other.soundSource),
      deathFx(other.deathFx),
      speed(other.speed),
      attackRange(other.attackRange),
      target(other.target),
      active(other.active) {}

void EnemyRoad::Update() { UpdateLogic(); }

void EnemyRoad::OnTriggerEnter(const platform::Collider& other) {
    // Kept as a handle because the collider may be gone by LateUpdate, where an empty handle is
    // skipped.
    pending_.push_back(const_cast<platform::Collider&>(other).handle<platform::Collider>());
}

void EnemyRoad::LateUpdate() {
    if (pending_.empty()) return;
    // The list is moved out first, so a contact added while these are handled waits for the next
    // LateUpdate instead of disturbing the loop.
    auto contacts = std::move(pending_);
    pending_.clear();
    for (auto& h : contacts) {
        // Handling a contact may destroy this enemy, and the remaining ones must then be dropped.
        if (isDestroyed()) return;
        if (auto* c = h.get()) TriggerEnter(*c);
    }
}

void EnemyRoad::remapReferences(const platform::CloneMap& map) {
    animator = map.remap(animator);
    soundSource = map.remap(soundSource);
    deathFx = map.remap(deathFx);
    target = map.remap(target);
}

// The direction is normalised with its height and flattened afterwards, so a height difference
// slows the chase: an offset of (3, 4, 0) has length 5 and gives (0.6, 0, 0), which is 60 percent
// of `speed` along the ground.
void EnemyRoad::chaseStep() {
    AllyRunner* t = target.get();
    if (!t) return;
    const Vector3 d = t->transform().position() - transform().position();
    const float len = d.magnitude();
    Vector3 dir = len > 0.00001f ? d / len : Vector3{};
    dir.y = 0;
    transform().setPosition(transform().position() + dir * speed * platform::Time::deltaTime());
    // A zero direction gives no rotation to look along, so the old one is kept.
    if (dir.sqrMagnitude() > 0) transform().setRotation(Quaternion::LookRotation(-dir));
}

// The effect is a separate copy with its own one-second life, because this object is destroyed
// right away. Zombie still writes its state after this call, so the object has to outlive it.
void EnemyRoad::explode() {
    if (auto* am = AudioManager::Instance()) am->PlayOneShot("explosion", 1, 0);
    if (GameObject* fx = deathFx.get()) {
        GameObject* copy =
            GameObject::Instantiate(fx, transform().position() + Vector3{0, 1, 0}, Quaternion::identity());
        if (copy) GameObject::Destroy(copy, 1);
    }
    GameObject::Destroy(&gameObject());
}

// Replaces whatever radius was set before the start.
void Creeper::Start() { explodeRadius = 2; }

// The first crowd runner to touch it becomes the target for good; later contacts are ignored while
// it is active.
void Creeper::TriggerEnter(const platform::Collider& other) {
    if (active) return;
    AllyRunner* runner = collectedRunner(other);
    if (!runner) return;
    active = true;
    target = runner->handle<AllyRunner>();
    if (auto* a = animator.get()) {
        a->SetFloat("MoveAmount", 1);
        a->CrossFadeInFixedTime("Attack", 0.1f);
    }
    if (auto* r = render.get()) {
        auto mat = r->material();
        // Fades from the present colour to red within one second, as the visible warning.
        Tweens::To([mat] { return mat->color(); }, [mat](const platform::Color& c) { mat->setColor(c); },
                   platform::Color{1, 0, 0, 1}, 1)
            .SetTarget(&r->gameObject());
    }
    if (soundSettingOn())
        if (auto* s = soundSource.get()) s->Play();
}

void Creeper::UpdateLogic() {
    if (!active || !target) return;
    // Speed keeps growing during the chase: with kIncreSpeed at 4, half a second adds 2 units a
    // second.
    speed += kIncreSpeed * platform::Time::deltaTime();
    chaseStep();
    AllyRunner* t = target.get();
    // Measured after the step, so the range is judged from the new position.
    if (!t || Vector3::Distance(t->transform().position(), transform().position()) >= attackRange) return;
    // Cleared before the blast so that it goes off once.
    active = false;
    if (auto* s = soundSource.get()) s->Stop();
    // The blast takes at most two runners, in the order the query finds them.
    auto hits = platform::Physics::OverlapSphere(transform().position(), explodeRadius, layerTarget);
    // Victims are gathered as handles before the first one dies, since a death may remove another.
    // Just the first two hits are looked at, and one without an AllyRunner uses up a place.
    std::vector<platform::Handle<AllyRunner>> victims;
    for (std::size_t i = 0; i < hits.size() && i < 2; ++i)
        if (auto* r = hits[i]->gameObject().GetComponent<AllyRunner>()) victims.push_back(r->handle<AllyRunner>());
    for (auto& v : victims)
        if (auto* r = v.get()) r->Die();
    Die();
}

void Creeper::Die() { explode(); }

void Creeper::remapReferences(const platform::CloneMap& map) {
    EnemyRoad::remapReferences(map);
    render = map.remap(render);
}

// State 0 is waiting or chasing, 1 is attacking and 2 is finished.
void Zombie::Start() {
    timer = 0;
    state = 0;
}

void Zombie::TriggerEnter(const platform::Collider& other) {
    if (active) return;  // it wakes once (its collider goes off at once)
    AllyRunner* runner = collectedRunner(other);
    if (!runner) return;
    if (auto* c = gameObject().GetComponent<platform::Collider>()) c->setEnabled(false);
    active = true;
    if (auto* a = animator.get()) a->SetFloat("MoveAmount", 1);
    target = runner->handle<AllyRunner>();
    runner->GoAhead(&gameObject());
}

void Zombie::UpdateLogic() {
    if (!active || state == 2) return;
    // If the target disappears during the chase, the zombie stays in state 0 and stands still.
    if (state == 0 && target) {
        AllyRunner* t = target.get();
        if (Vector3::Distance(t->transform().position(), transform().position()) < attackRange) {
            state = 1;
            if (auto* a = animator.get()) {
                a->SetFloat("MoveAmount", 0);
                a->CrossFade("Attack", 0.1f);
            }
            if (soundSettingOn())
                if (auto* s = soundSource.get()) s->Play();
        } else {
            chaseStep();
        }
    }
    // A separate test, not an else, so the timer already counts in the frame the attack begins.
    // With frames of 0.15 seconds it reaches 0.45 in the third, and the runner dies there.
    if (state == 1) {
        timer += platform::Time::deltaTime();
        if (timer > 0.4f) {
            // The runner may be gone by now; the zombie explodes either way.
            if (AllyRunner* t = target.get()) t->Die();
            Die();
            state = 2;
        }
    }
}

void Zombie::Die() { explode(); }

EnemyRoadAnimEvent::EnemyRoadAnimEvent() { registerEvents(); }
EnemyRoadAnimEvent::EnemyRoadAnimEvent(const EnemyRoadAnimEvent& other)
    : platform::Copyable<EnemyRoadAnimEvent>(other) {
    // The callbacks capture `this`, so a copy has to register its own to act on itself and not on
    // its source.
    registerEvents();
}

void EnemyRoadAnimEvent::registerEvents() {
    registerMethod("ThrowBomb", [this] { ThrowBomb(); });
    registerMethod("KillTarget", [this] { KillTarget(); });
}

// Needs both a live target and a bomb; otherwise the event does nothing.
void EnemyRoadAnimEvent::ThrowBomb() {
    EnemyRoad* enemy = enemyRoad.get();
    AllyRunner* t = enemy ? enemy->target.get() : nullptr;
    GameObject* b = bomb.get();
    if (!t || !b) return;
    // Detached with its world position kept, so the bomb flies on its own and does not move or
    // vanish with the enemy.
    b->transform().SetParent(nullptr, true);
    if (b->transform().childCount() > 0)
        if (auto* ps = b->transform().GetChild(0)->gameObject()->GetComponent<platform::ParticleSystem>()) ps->Play();
    auto bombHandle = b->handle();
    // The landing point is fixed at the throw, one unit above the target's position, and does not
    // follow a moving runner. The callback holds a handle because the bomb may be destroyed before
    // it lands.
    Tweens::Jump(b->transform(), t->transform().position() + Vector3{0, 1, 0}, 2, 1, 0.5f).OnComplete([bombHandle] {
        if (auto* o = bombHandle.get()) GameObject::Destroy(o);
    });
}

void EnemyRoadAnimEvent::KillTarget() {}

void EnemyRoadAnimEvent::remapReferences(const platform::CloneMap& map) {
    enemyRoad = map.remap(enemyRoad);
    bomb = map.remap(bomb);
}

void EnemySpawner::Start() {
    // A random pick overwrites enemyID; three templates give 0, 1 or 2.
    if (isRandom && !enemyOnRoads.empty()) enemyID = platform::Random::Range(0, int(enemyOnRoads.size()));
    // Catches an index out of range, an empty slot and an empty list, for which no index is valid.
    if (enemyID < 0 || enemyID >= int(enemyOnRoads.size()) || !enemyOnRoads[std::size_t(enemyID)]) {
        platform::Debug::LogWarning("EnemySpawner: no road enemy template at index " + std::to_string(enemyID));
    } else {
        GameObject::Instantiate(enemyOnRoads[std::size_t(enemyID)].get(), &gameObject());
    }
    // Hidden even when no enemy could be created.
    if (auto* s = Sphere.get()) s->SetActive(false);
}

void EnemySpawner::remapReferences(const platform::CloneMap& map) {
    for (auto& h : enemyOnRoads) h = map.remap(h);
    Sphere = map.remap(Sphere);
}

}  // namespace Tovu
