/*
 * Turns the authored fighter, projectile and effect data into template objects, and makes new
 * fighters by copying them. BuildFighterPrefabs fills the library in a fixed order: effects, then
 * projectiles, then fighters, because addWeapon looks up the first two in the library while
 * BuildFighter assembles each fighter. The templates sit below an inactive holder, so they stay
 * dormant until Spawn copies one under another parent. Parts refer to each other through handles,
 * and a missing effect or projectile leaves an empty handle instead of stopping the build.
 */
#include "game/core/fighter/FighterPrefabs.h"

#include <fmt/format.h>

#include "game/core/data/GameData.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/fighter/Core.h"
#include "game/core/fighter/DamageDisplayManager.h"
#include "game/core/fighter/EnemyCharacter.h"
#include "game/core/fighter/FightServices.h"
#include "game/core/fighter/LongHand.h"
#include "game/core/fighter/Magic.h"
#include "game/core/fighter/Melee.h"
#include "game/core/fighter/Range.h"
#include "game/core/fighter/ResetStatus.h"
#include "game/core/fighter/SimpleProjectile.h"
#include "game/core/fighter/SpriteBar.h"
#include "game/core/fighter/Thunder.h"
#include "platform/Log.h"
#include "platform/world/Animator.h"
#include "platform/world/CharacterController.h"
#include "platform/world/NavMesh.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Pool.h"
#include "platform/world/TextMesh.h"

namespace Tovu {

using platform::GameObject;
using platform::ParticleSystem;

namespace {

// A short effect that plays once when shown (slashes, deaths, merge flashes).
ParticleSystem* addBurst(GameObject* o, float duration, bool playOnAwake) {
    // One number serves as both the length of the effect and the lifetime of its particles. With
    // `playOnAwake` false the effect waits until it is played explicitly.
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.duration = duration;
    ps->main.loop = false;
    ps->main.startLifetime = duration;
    ps->main.playOnAwake = playOnAwake;
    return ps;
}

// Either kind is held through the SimpleProjectile base, so the fields set below apply to Thunder
// as well.
GameObject* buildProjectile(const ProjectileTemplate& t, GameObject* parent) {
    GameObject* o = GameObject::Create(t.id, parent);
    SimpleProjectile* p = t.kind == ProjectileKind::Thunder ? o->AddComponent<Thunder>()
                                                            : o->AddComponent<SimpleProjectile>();
    p->speed = t.speed;
    p->lifeTime = t.lifeTime;
    GameObject* display = GameObject::Create("Display", o);
    p->display = display->handle();
    if (t.hasImpact) {
        GameObject* impact = GameObject::Create("Impact", o);
        addBurst(impact, 0.5f, true);
        // The burst plays on awake, so the child is kept off and switching it on is what starts
        // it. Without an impact in the template, `p->impact` stays empty.
        impact->SetActive(false);
        p->impact = impact->handle();
    }
    return o;
}

// Puts the weapon on the model and links it into `anim`. The effects and projectiles it names must
// already be in `library`.
void addWeapon(const FighterTemplate& t, GameObject* model, const FighterPrefabs& library, AIAnimator& anim) {
    const WeaponData& w = t.weapon;
    Weapon* weapon = nullptr;
    switch (w.kind) {
    case WeaponKind::Melee: {
        auto* melee = model->AddComponent<Melee>();
        // `fxSkills` and `tfSpawns` stay parallel: an unknown effect still adds an empty handle,
        // so later indices don't shift. With three effects and two authored positions, Spawn0 and
        // Spawn1 are placed and Spawn2 stays where it was created; positions beyond the effects
        // are ignored.
        for (std::size_t i = 0; i < w.fxSkills.size(); ++i) {
            GameObject* fx = library.Effect(w.fxSkills[i]);
            if (!fx) platform::Debug::LogWarning(fmt::format("{}: no effect '{}'", t.id, w.fxSkills[i]));
            melee->fxSkills.push_back(fx ? fx->handle() : platform::Handle<GameObject>());
            GameObject* at = GameObject::Create(fmt::format("Spawn{}", i), model);
            if (i < w.tfSpawns.size()) at->transform().setLocalPosition(w.tfSpawns[i]);
            melee->tfSpawns.push_back(at->handle());
        }
        weapon = melee;
        break;
    }
    case WeaponKind::Range: {
        auto* range = model->AddComponent<Range>();
        SimpleProjectile* p = library.Projectile(w.projectile);
        if (!p) platform::Debug::LogWarning(fmt::format("{}: no projectile '{}'", t.id, w.projectile));
        range->projectile = p ? p->handle<SimpleProjectile>() : platform::Handle<SimpleProjectile>();
        GameObject* at = GameObject::Create("SpawnPos", model);
        at->transform().setLocalPosition(w.spawnPos);
        range->spawnPos = at->handle();
        weapon = range;
        break;
    }
    case WeaponKind::Magic: {
        auto* magic = model->AddComponent<Magic>();
        GameObject* fx = GameObject::Create(w.fxSkill.empty() ? "FxSkill" : w.fxSkill, model);
        // A `timeLife` of 0 or less gives a burst of 1 s, while the weapon below still receives
        // the authored value.
        magic->fxSkill = addBurst(fx, w.timeLife > 0 ? w.timeLife : 1.0f, false)->handle<ParticleSystem>();
        magic->timeLife = w.timeLife;
        weapon = magic;
        break;
    }
    }
    // Shared by all kinds: a new weapon kind needs a case above that sets `weapon` before this
    // point.
    weapon->attackRange = w.attackRange;
    weapon->moveSets = w.moveSets;
    anim.currentWeapon = weapon->handle<Weapon>();
}

}  // namespace

GameObject* BuildFighter(const FighterTemplate& t, std::shared_ptr<const platform::AnimatorControllerData> controller,
                         const FighterPrefabs& library, GameObject* parent) {
    // Runs for each fighter as well as once in BuildFighterPrefabs, since a fighter can also be
    // built directly; registering has to tolerate repeats.
    ResetStatus::RegisterType();
    GameObject* o = GameObject::Create(t.id, parent);
    // `c` carries the setup common to both sides. `ally` stays null for an enemy and later decides
    // whether merge effects are added.
    AICharacter* c = nullptr;
    AllyCharacter* ally = nullptr;
    if (t.kind == FighterKind::AllyCharacter)
        c = ally = o->AddComponent<AllyCharacter>();
    else
        c = o->AddComponent<EnemyCharacter>();
    c->stats = t.stats;
    // Must follow the copy of the stats, so that the reset works on this template's numbers.
    c->stats.ResetStats();
    c->level = t.level;
    c->chessType = t.chessType;
    c->durShake = t.durShake;
    c->StreShake = t.StreShake;

    auto* agent = o->AddComponent<platform::NavMeshAgent>();
    agent->speed = t.navAgent.speed;
    agent->acceleration = t.navAgent.acceleration;
    agent->angularSpeed = t.navAgent.angularSpeed;
    agent->stoppingDistance = t.navAgent.stoppingDistance;
    agent->radius = t.navAgent.radius;
    agent->height = t.navAgent.height;
    // The agent starts disabled and has to be enabled before it can steer the fighter.
    agent->setEnabled(false);
    auto* capsule = o->AddComponent<platform::CharacterController>();
    capsule->center = t.characterController.center;
    capsule->radius = t.characterController.radius;
    capsule->height = t.characterController.height;
    capsule->slopeLimit = t.characterController.slopeLimit;

    GameObject* model = GameObject::Create("Model", o);
    model->AddComponent<platform::Animator>(std::move(controller));
    AIAnimator* anim = nullptr;
    if (t.animatorHandle == AnimatorHandleKind::LongHand) {
        auto* lh = model->AddComponent<LongHand>();
        for (const auto& armName : t.hand) {
            GameObject* arm = GameObject::Create(armName, model);
            // LongHand shows its arms for an attack and hides them again once they have shrunk
            // back.
            arm->SetActive(false);
            lh->hand.push_back(arm->handle());
        }
        lh->activeSound = t.activeSound;
        anim = lh;
    } else {
        anim = model->AddComponent<AIAnimator>();
    }
    // Needs the finished `anim`, because the weapon's handle is stored in it.
    addWeapon(t, model, library, *anim);
    // Stored as the base type, so the character reaches an AIAnimator and a LongHand the same way.
    c->animatorHandle = anim->handle<AnimatorHandle>();

    GameObject* coreObject = GameObject::Create("Core", o);
    c->core = coreObject->AddComponent<Core>()->handle<Core>();
    GameObject::Create("Movement", coreObject)->AddComponent<Movement>();

    GameObject* barObject = GameObject::Create(t.healthBar.name, o);
    barObject->transform().setLocalPosition(t.healthBar.localPosition);
    auto* bar = barObject->AddComponent<SpriteBar>();
    bar->fillbar = GameObject::Create("Fill", barObject)->handle();
    barObject->SetActive(false);
    c->spriteBar = bar->handle<SpriteBar>();

    // A piece that also runs the course carries the runner, which finds its
    // animation handle and capsule on the object itself.
    if (t.allyRunner) AddAllyRunner(*o);

    if (ally) {
        ally->root = model->handle();
        for (const auto& fxName : t.mergeEffects) {
            // The effects hang from the fighter, not from the model that `root` points to, and
            // don't play until asked.
            GameObject* fx = GameObject::Create(fxName, o);
            ally->mergeEffects.push_back(addBurst(fx, 1.0f, false)->handle<ParticleSystem>());
        }
    }
    return o;
}

// An id that was never built and a template destroyed since both end as nullptr with an error
// logged.
GameObject* FighterPrefabs::Fighter(const std::string& id) const {
    auto it = fighters_.find(id);
    GameObject* o = it == fighters_.end() ? nullptr : it->second.get();
    if (!o) platform::Debug::LogError(fmt::format("FighterPrefabs: no fighter '{}'", id));
    return o;
}

// Silent on a miss, like Effect; addWeapon logs the warning, where the fighter's id is known.
SimpleProjectile* FighterPrefabs::Projectile(const std::string& id) const {
    auto it = projectiles_.find(id);
    return it == projectiles_.end() ? nullptr : it->second.get();
}

GameObject* FighterPrefabs::Effect(const std::string& name) const {
    auto it = effects_.find(name);
    return it == effects_.end() ? nullptr : it->second.get();
}

AICharacter* FighterPrefabs::Spawn(const std::string& id, const platform::Vector3& position,
                                   const platform::Quaternion& rotation, GameObject* parent) const {
    GameObject* templ = Fighter(id);
    if (!templ) return nullptr;
    // A template is itself active and dormant only through its holder, so a copy placed under an
    // active parent is live at once.
    GameObject* copy = GameObject::Instantiate(templ, position, rotation, parent);
    return copy ? copy->GetComponent<AICharacter>() : nullptr;
}

GameObject* BuildFighterPrefabs(const GameData& data, GameObject* parent) {
    ResetStatus::RegisterType();
    GameObject* root = GameObject::Create("FighterPrefabs", parent);
    auto* lib = root->AddComponent<FighterPrefabs>();
    GameObject* holder = GameObject::Create("Templates", root);
    // Switched off before any template is created below it; otherwise the effects that play on
    // awake would start during the build.
    holder->SetActive(false);
    lib->holder_ = holder->handle();

    // The weapons' effects, one template per name.
    for (const auto& f : data.fighters.fighters)
        for (const auto& fx : f.weapon.fxSkills)
            if (!lib->effects_.count(fx)) {
                // Fighters naming the same effect share the template made at its first mention.
                GameObject* o = GameObject::Create(fx, holder);
                addBurst(o, 0.5f, true);
                lib->effects_[fx] = o->handle();
            }
    for (const auto& p : data.fighters.projectiles) {
        GameObject* o = buildProjectile(p, holder);
        // The lookup by base type also finds a Thunder. If an id occurs twice, the later
        // projectile replaces the earlier one in the map.
        lib->projectiles_[p.id] = o->GetComponent<SimpleProjectile>()->handle<SimpleProjectile>();
    }
    std::unordered_map<std::string, std::shared_ptr<const platform::AnimatorControllerData>> controllers;
    for (const auto& f : data.fighters.fighters) {
        // Fighters naming the same controller share one copy of its data, which doesn't depend on
        // `data` staying alive. An unknown name leaves this null, and the fighter is built with a
        // null controller.
        auto& shared = controllers[f.animatorController];
        if (!shared)
            if (const auto* c = data.animators.find(f.animatorController))
                shared = std::make_shared<const platform::AnimatorControllerData>(*c);
        lib->fighters_[f.id] = BuildFighter(f, shared, *lib, holder)->handle();
    }

    // The pool of death effects, and the damage numbers, unless the scene has them.
    if (!platform::PoolManager::Get("FX")) {
        GameObject* poolObject = GameObject::Create("FX", root);
        auto* pool = poolObject->AddComponent<platform::Pool>();
        // The pool sits under the active root, but its template goes under the holder so that the
        // fire doesn't play here.
        GameObject* fire = GameObject::Create("FireDeath", holder);
        addBurst(fire, 1.0f, true);
        pool->AddTemplate(fire, "FireDeath");
    }
    if (!platform::Scene::FindObjectOfType<DamageDisplayManager>()) {
        GameObject* managerObject = GameObject::Create("DamageDisplayManager", root);
        auto* manager = managerObject->AddComponent<DamageDisplayManager>();
        // The number is likewise only a template under the holder, while its manager stays active
        // under the root.
        GameObject* number = GameObject::Create("DamageDisplay", holder);
        auto* display = number->AddComponent<DamageDisplay>();
        display->text = number->AddComponent<platform::TextMesh>()->handle<platform::TextMesh>();
        manager->damageDisplay = display->handle<DamageDisplay>();
    }
    return root;
}

}  // namespace Tovu
