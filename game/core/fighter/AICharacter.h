#pragma once
// The base of the battle fighters: a two-state machine (chase the nearest
// opponent on the navigation mesh, attack it in range), a queue of scripted
// actions, damage intake with its number, sound and bar, death through the
// "FX" pool, and the victory pose.
//
// The per-frame step runs while the fighter is active and the battle is
// fighting; the per-physics step while it is active. A fighter walks the
// battle's lists only through copies (GetTargets), so a battle that changes
// its lists inside a hit (a death, the end of the fight) never invalidates a
// walk in progress; the nearest-opponent search reads the battle's shared
// positions of the list instead, and calls nothing while it reads.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"
#include "game/core/fighter/AIAction.h"
#include "game/core/fighter/Controller.h"
#include "game/core/fighter/FighterBattle.h"
#include "game/core/fighter/State.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/ParticleSystem.h"

namespace Tovu {

class AIAnimator;
class BattleController;
class SpriteBar;

class AICharacter : public Controller {
public:
    // The battle that owns the fighter (set by PrepareBattle); absent once it is gone.
    FighterBattle* battleController() const;
    Tovu::State* currentState = nullptr;
    std::deque<std::shared_ptr<AIAction>> queueAction;
    platform::Handle<SpriteBar> spriteBar;
    std::shared_ptr<ChaseState> chaseState;
    std::shared_ptr<AttackState> attackState;
    int level = 1;
    ChessType chessType = ChessType::MELEE;
    int index = -1;  // the ally tile the piece stands on
    platform::Handle<platform::ParticleSystem> deadFx;  // unused: deaths take the pooled effect
    platform::Handle<AIAnimator> aiAnimator;
    float durShake = 0.1f;
    float StreShake = 0.1f;
    bool hasInit = false;

    void Initialize() override;
    void Active() override;
    void OnTakeDamage(const DamageInfo& info) override;
    void Die(bool deactiveCharacter) override;

    // Joins the battle: becomes a child of its object, health full, inactive.
    virtual void PrepareBattle(BattleController* battle);
    // The same with any battle that keeps the fighter lists (tests, tools).
    virtual void PrepareBattle(FighterBattle* battle);
    virtual void UpdateLogic() = 0;
    virtual void UpdatePhysic() = 0;
    // A copy of the opponents' list (empty without a battle).
    virtual std::vector<AICharacter*> GetTargets() = 0;
    // Whether that list has anyone in it, without the copy.
    bool HasTargets();
    // The nearest opponent strictly within the search radius, the earliest in
    // list order on a tie; nullptr when none.
    virtual AICharacter* GetClosestTarget();
    virtual void Celebration();

    void AddAction(std::shared_ptr<AIAction> action);
    void FinishAction();
    void SwitchState(Tovu::State* state);
    // Turns toward `direction` by the clamped share `snapValue`.
    void HandleLookTarget(const platform::Vector3& direction, float snapValue);
    // Sets the animator float "MoveAmount".
    void SetMoveAmount(float amount);

    void Update() override;
    void FixedUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

protected:
    AICharacter() = default;
    // A copy belongs to no battle and has its own states and an empty queue.
    AICharacter(const AICharacter& other);
    // The death sequence shared by the kinds (the caller checks isActive).
    void dieSteps(bool deactiveCharacter);
    // The kind's report of a hit to its side of the battle.
    virtual void reportDamage(FighterBattle& battle, const DamageInfo& info) = 0;
    virtual void reportDeath(FighterBattle& battle) = 0;
    // The battle's list that GetTargets copies, read in place (nullptr
    // without a battle, or for a kind that picks its targets otherwise).
    virtual const std::vector<AICharacter*>* opponentList() { return nullptr; }
    void createStates();
    // The hit fighter's side, for the colour of its damage numbers.
    virtual bool isAlly() const = 0;
    // A damage number's text: the damage truncated toward zero.
    static std::string damageText(float damage);

private:
    platform::Handle<platform::Component> battleHandle_;
    platform::Component* battleOwner_ = nullptr;  // the handle's target, read only while the handle lives
    FighterBattle* battle_ = nullptr;
    // HandleLookTarget's last inputs and the rotation they gave.
    struct LastLook {
        bool valid = false;
        platform::Vector3 direction;
        float snap = 0;
        platform::Quaternion from;
        platform::Quaternion to;
    };
    LastLook look_;
    // Where in the opponents' list the last nearest-opponent search chose
    // (a starting point for the next one; any value will do).
    std::uint32_t targetPlace_ = UINT32_MAX;
};

}  // namespace Tovu
