/*
 * Builds the factory object and, below it, one inactive template per configured chaser, each with
 * model, kill volume and ragdoll. The pools come first, since spawning looks them up by name. The
 * templates only hold settings; references to factory and crowd are filled in later, when
 * EnemyChaser::Initialize runs on a spawned chaser.
 */
#include "game/runner/backward/EnemyFactoryPrefab.h"

#include <memory>

#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/backward/EnemyFactory.h"
#include "game/runner/crowd/CrowdController.h"
#include "platform/Log.h"
#include "platform/world/Animator.h"
#include "platform/world/Collider.h"
#include "platform/world/Material.h"
#include "platform/world/Pool.h"
#include "platform/world/Renderer.h"
#include "platform/world/Rigidbody.h"

namespace Tovu {

using platform::GameObject;

namespace {

void ensurePool(const char* name) {
    if (platform::PoolManager::Get(name)) return;
    GameObject::Create(name)->AddComponent<platform::Pool>();
}

// The parts need no wiring: DeadBody::Active collects the rigid bodies below it on first use and
// takes these positions as the rest pose.
GameObject* ragdoll(const std::string& id, GameObject* parent) {
    GameObject* dead = GameObject::Create(id + "_Dead", parent);
    dead->AddComponent<DeadBody>();
    struct Part {
        const char* name;
        platform::Vector3 at;
    };
    for (const Part& p : {Part{"Hips", {0, 1, 0}}, Part{"Chest", {0, 1.5f, 0}}, Part{"Head", {0, 2, 0}}}) {
        GameObject* part = GameObject::Create(p.name, dead);
        part->transform().setLocalPosition(p.at);
        part->AddComponent<platform::SphereCollider>()->radius = 0.25f;
        part->AddComponent<platform::Rigidbody>();
    }
    return dead;
}

}  // namespace

EnemyFactory* BuildEnemyFactory(const FactoryConfigSO& config, const AnimatorControllers* animators,
                                CrowdController* crowd) {
    ensurePool("Character");
    ensurePool("FX");
    GameObject* root = GameObject::Create("EnemyFactory");
    auto* factory = root->AddComponent<EnemyFactory>();
    // Without a crowd the factory follows no corners and places chasers around the world origin.
    if (crowd) factory->crowdController = crowd->handle<CrowdController>();
    GameObject* templates = GameObject::Create("ChaserTemplates", root);
    // Switched off as a group, so the templates themselves neither run nor touch anyone.
    templates->SetActive(false);
    for (const ChaserTemplate& t : config.enemyContainer) {
        GameObject* body = GameObject::Create(t.id, templates);
        auto* chaser = body->AddComponent<EnemyChaser>();
        chaser->healthPoint = t.healthPoint;
        chaser->speed = t.speed;
        GameObject* model = GameObject::Create("Model", body);
        auto* animator = model->AddComponent<platform::Animator>();
        // A missing table is accepted silently; a table lacking the named controller gives a
        // warning, and the chaser is still built.
        if (const auto* controller = animators ? animators->find(t.animatorController) : nullptr)
            animator->setController(*controller);
        else if (animators)
            platform::Debug::LogWarning("Chaser " + t.id + ": no animator controller " + t.animatorController);
        chaser->animator = animator->handle<platform::Animator>();
        auto skin = std::make_shared<platform::Material>("Chaser");
        // The property name must match the one EnemyChaser::setIntensity writes, or the hit flash
        // has no effect.
        skin->SetFloat("_intesity", 1);
        model->AddComponent<platform::SkinnedMeshRenderer>()->setSharedMaterial(skin);
        GameObject* kill = GameObject::Create("TriggerKill", body);
        // Centred at height 1 and 2 high, the box reaches from the ground to 2 at full scale.
        kill->transform().setLocalPosition({0, 1, 0});
        auto* box = kill->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 2, 1};
        // Kinematic, so the volume follows the chaser and physics does not push it.
        kill->AddComponent<platform::Rigidbody>()->isKinematic = true;
        chaser->triggerKill = kill->AddComponent<TriggerKill>()->handle<TriggerKill>();
        chaser->deadFX = ragdoll(t.id, templates)->handle();
        // The order of the config is kept, because a wave's enemyLevel picks the template: level 1
        // is entry 0.
        factory->factoryConfig.enemyContainer.push_back(chaser->handle<EnemyChaser>());
    }
    return factory;
}

}  // namespace Tovu
