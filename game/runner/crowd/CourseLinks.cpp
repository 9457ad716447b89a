/*
 * Gives the crowd code plain functions for reaching game states, screens, animators, hazards,
 * chasers and the final defence. A call finds its part by scene lookup, instance, handle or
 * component, tests the pointer and then acts or returns a neutral value. Fighter copies share one
 * helper that places and activates them before their own initialisation runs. Hazard tests read
 * every live component of an object and keep what they learn per type in a table that lasts as
 * long as the program.
 */
#include "game/runner/crowd/CourseLinks.h"

#include <array>
#include <cstddef>
#include <typeinfo>

#include "game/core/base/GameStates.h"
#include "game/core/base/ScreenName.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/AnimatorHandle.h"
#include "game/core/fighter/Controller.h"
#include "game/core/level/LevelController.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/ChestRewardPanel.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "game/runner/backward/EndingDefend.h"
#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/obstacles/ObstacleCollider.h"
#include "game/runner/traps/Traps.h"
#include "platform/Log.h"

using platform::GameObject;

namespace Tovu::links {

bool inGame() { return GameStates::GameState == GameState::INGAME; }
bool inMenu() { return GameStates::GameState == GameState::MENU; }
bool battleStateNone() { return GameStates::BattleState == BattleState::NONE; }
bool backwardMode() { return GameStates::GameMode == GAMEMODE::BACKWARD; }
void setMenuState() { GameStates::GameState = GameState::MENU; }

void showRoadLoss() {
    UIManager* ui = platform::Scene::FindObjectOfType<UIManager>();
    if (!ui) {
        platform::Debug::LogError("Crowd: no screens to show the lost run on");
        return;
    }
    // The game state is left as it is here; CrowdController::CheckLose calls setMenuState right
    // after, which is what stops a second loss from being shown.
    if (auto* end = ui->ShowScreen<EndGame>(ScreenName::ENDGAME)) end->DisplayResult(false, 0, true);
}

GameObject* levelObject() {
    auto* level = platform::Scene::FindObjectOfType<LevelController>();
    return level ? &level->gameObject() : nullptr;
}

BattleController* levelBattle() {
    LevelController* level = LevelController::Instance();
    return level ? level->currentBattleController() : nullptr;
}

namespace {

// A live copy of `templ` under `parent` at local zero.
GameObject* copyUnder(const platform::Component* templ, GameObject* parent) {
    if (!templ) {
        platform::Debug::LogError("Crowd: a runner template is missing");
        return nullptr;
    }
    GameObject* obj = GameObject::Instantiate(&templ->gameObject(), parent);
    if (!obj) return nullptr;
    // Only the local position is zeroed, so the template's own rotation and scale stay. Activation
    // comes last, so whatever runs on activation already finds the copy in its place.
    obj->transform().setLocalPosition({});
    obj->SetActive(true);
    return obj;
}

}  // namespace

GameObject* instantiateController(const platform::Handle<Controller>& templ, GameObject* parent) {
    GameObject* obj = copyUnder(templ.get(), parent);
    // A failed copy arrives as null, which initializeController ignores, so the null simply goes
    // back to the caller.
    initializeController(obj);
    return obj;
}

GameObject* instantiateFighter(const platform::Handle<AICharacter>& templ, GameObject* parent) {
    GameObject* obj = copyUnder(templ.get(), parent);
    if (obj)
        if (auto* f = obj->GetComponent<AICharacter>()) f->Initialize();
    return obj;
}

void initializeController(GameObject* obj) {
    if (!obj) return;
    if (auto* c = obj->GetComponent<Controller>()) c->Initialize();
}

platform::Handle<AnimatorHandle> animatorHandleOf(const platform::Handle<AnimatorHandle>& current, GameObject* obj) {
    // A live handle wins without a search. When nothing is found the dead handle goes back, which
    // the animator calls below accept because each tests what get() returns.
    if (current || !obj) return current;
    if (auto* a = obj->GetComponentInChildren<AnimatorHandle>()) return a->handle<AnimatorHandle>();
    return current;
}

void animatorInitialize(const platform::Handle<AnimatorHandle>& a, GameObject* owner) {
    AnimatorHandle* h = a.get();
    if (!h || !owner) return;
    h->Initialize(owner->GetComponent<Controller>());
}

void animatorReset(const platform::Handle<AnimatorHandle>& a) {
    if (AnimatorHandle* h = a.get()) h->ResetAnimator();
}

void animatorSetFloat(const platform::Handle<AnimatorHandle>& a, const std::string& parameter, float value) {
    if (AnimatorHandle* h = a.get()) h->SetFloat(parameter, value);
}

void animatorJump(const platform::Handle<AnimatorHandle>& a) {
    if (AnimatorHandle* h = a.get()) h->PlayAnimation("Jump", 0.1f, 1, false);
}

void animatorPlayAttack(const platform::Handle<AnimatorHandle>& a) {
    // The cast gives null both for a handle that is gone and for an animator that is no
    // AIAnimator, so either case plays nothing.
    if (auto* h = dynamic_cast<AIAnimator*>(a.get())) h->PlayAttackAnimation();
}

namespace {

// The hazard kinds a component of one dynamic type is (a bit per Hazard), so
// that a contact costs one lookup per component in place of five casts.
unsigned hazardBitsOf(const platform::Component* c) {
    // Bit 0 belongs to Hazard::None and is never set, so 0 means no hazard. A TriggerDeath gives 1
    // << 3 = 8. The casts also match derived classes, and a type deriving from several kinds gets
    // several bits.
    unsigned bits = 0;
    if (dynamic_cast<const ObstacleCollider*>(c)) bits |= 1u << unsigned(Hazard::Obstacle);
    if (dynamic_cast<const TriggerBridge*>(c)) bits |= 1u << unsigned(Hazard::Bridge);
    if (dynamic_cast<const TriggerDeath*>(c)) bits |= 1u << unsigned(Hazard::Death);
    if (dynamic_cast<const TriggerEdge*>(c)) bits |= 1u << unsigned(Hazard::Edge);
    if (dynamic_cast<const TrapTNT*>(c)) bits |= 1u << unsigned(Hazard::TNT);
    return bits;
}

// The bits above by dynamic type, learnt as types are met. The same type can
// show up under more than one type_info object (one per shared library): each
// gets its entry. Past the cap a type is worked out at each contact.
struct HazardTypes {
    struct Entry {
        const std::type_info* type;
        unsigned bits;
    };
    static constexpr std::size_t kCap = 64;
    std::array<Entry, kCap> entries{};
    std::size_t size = 0;

    unsigned bitsOf(const platform::Component* c) {
        // The component must not be null, since typeid looks through the pointer for the dynamic
        // type. Keeping the address is enough because type_info objects live until the program
        // ends.
        const std::type_info* type = &typeid(*c);
        for (std::size_t i = 0; i < size; ++i)
            if (entries[i].type == type) return entries[i].bits;
        const unsigned bits = hazardBitsOf(c);
        if (size < kCap) entries[size++] = {type, bits};
        return bits;
    }
};

}  // namespace

Hazard hazardOf(GameObject* obj) {
    if (!obj) return Hazard::None;
    // The kinds of every live component together; the first kind in test
    // order wins, whichever component carries it.
    static HazardTypes types;
    // Components already marked destroyed but still listed are left out, so a spent trap no longer
    // counts. With an edge (16) and an obstacle (2) on one object, bits is 18 and the loop below
    // returns Obstacle.
    unsigned bits = 0;
    for (const auto& c : obj->components())
        if (!c->isDestroyed()) bits |= types.bitsOf(c.get());
    for (Hazard h : {Hazard::Obstacle, Hazard::Bridge, Hazard::Death, Hazard::Edge, Hazard::TNT})
        if (bits & (1u << unsigned(h))) return h;
    return Hazard::None;
}

void startBridge(GameObject* obj) {
    if (auto* b = obj ? obj->GetComponent<TriggerBridge>() : nullptr) b->StartBridge();
}

void startTNT(GameObject* obj) {
    if (auto* t = obj ? obj->GetComponent<TrapTNT>() : nullptr) t->StartTNT();
}

bool fallTarget(GameObject* marker, const platform::Vector3& runnerPos, platform::Vector3& out) {
    if (!marker) return false;
    // A death marker decides alone: without its end point the answer is false, even if the object
    // also carries an edge marker. `out` is written only when the result is true.
    if (auto* d = marker->GetComponent<TriggerDeath>()) {
        if (!d->PosEnd) return false;
        out = d->FallTarget(runnerPos);
        return true;
    }
    if (auto* e = marker->GetComponent<TriggerEdge>()) {
        if (!e->PosEnd) return false;
        out = e->FallTarget(runnerPos);
        return true;
    }
    return false;
}

bool hasChaser(GameObject* obj) { return obj && obj->GetComponent<EnemyChaser>(); }

bool hurtChaser(GameObject* obj, const DamageInfo& damage) {
    auto* chaser = obj ? obj->GetComponent<EnemyChaser>() : nullptr;
    // True means that a chaser was there to receive the hit, not that the hit had an effect.
    if (!chaser) return false;
    chaser->TakeDamage(damage);
    return true;
}

platform::Handle<EndingDefend> defenceHandle(EndingDefend* defence) {
    return defence ? defence->handle<EndingDefend>() : platform::Handle<EndingDefend>();
}
EndingDefend* defenceOf(const platform::Handle<EndingDefend>& h) { return h.get(); }
void defenceUnitDied(const platform::Handle<EndingDefend>& defence) {
    if (EndingDefend* e = defence.get()) e->OnUnitDie();
}

// These overloads sit where the full types are included; the header only forward-declares them, so
// a caller can remap such handles without including the fighter or defence classes.
void remap(const platform::CloneMap& map, platform::Handle<AnimatorHandle>& h) { h = map.remap(h); }
void remap(const platform::CloneMap& map, platform::Handle<EndingDefend>& h) { h = map.remap(h); }
void remap(const platform::CloneMap& map, platform::Handle<AICharacter>& h) { h = map.remap(h); }
void remap(const platform::CloneMap& map, platform::Handle<Controller>& h) { h = map.remap(h); }

int keyTaken() { return DataManager::checkKeyAte(); }
void setKeyTaken() {
    // The key is recorded before the screens are looked up, so it counts as taken even when there
    // is no end screen or gift panel to show it.
    DataManager::checkKeyAte(1);
    UIManager* ui = UIManager::Instance();
    EndGame* end = ui ? ui->GetScreen<EndGame>(ScreenName::ENDGAME) : nullptr;
    if (GiftUI* gift = end ? end->giftUI.get() : nullptr) gift->addKey();
}

}  // namespace Tovu::links
