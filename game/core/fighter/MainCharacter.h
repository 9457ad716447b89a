#pragma once
// A fighter the player steers by touch: a swipe rolls it in one of four
// directions, a tap chains its weapon's moves into a combo, and a tap while
// the target is out of reach flies it at the target for a hard punch. It never
// chases or attacks by itself; its host calls HandleDash and HandleCombo.
#include <memory>
#include <vector>

#include "game/core/data/MoveSetInfo.h"
#include "game/core/fighter/AIAction.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AICharacter.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"

namespace platform {
class CharacterController;
}

namespace Tovu {

class MainCharacterAnimator;

// The touch surface: a drag longer than 50 pixels is a swipe, anything
// shorter a tap. Each is reported once.
class InputHandle : public platform::Copyable<InputHandle>, public platform::ui::PointerHandler {
public:
    platform::Vector2 direction;  // the last drag, normalised
    platform::Vector2 startPosition;
    bool isActive = false;

    void Active();
    bool GetSwipeInput();
    bool GetComboInput();

    void OnPointerDown(const platform::PointerEventData& e) override;
    void OnPointerUp(const platform::PointerEventData& e) override;

    bool isSwiping = false;
    bool isComboing = false;
};

class MainCharacter : public platform::Copyable<MainCharacter, AICharacter> {
public:
    platform::Handle<InputHandle> inputHandle;
    platform::Handle<platform::CharacterController> characterController;
    platform::Handle<Controller> target;
    MainCharacterAnimator* animator() const;
    void animator(MainCharacterAnimator* a);

    void Initialize() override;
    // Joins the fight without entering any automatic state.
    void Active() override;
    void PrepareBattle(BattleController* battle) override { AICharacter::PrepareBattle(battle); }
    void PrepareBattle(FighterBattle* battle) override { AICharacter::PrepareBattle(battle); }
    std::vector<AICharacter*> GetTargets() override;
    void UpdateLogic() override {}
    void UpdatePhysic() override {}
    void OnTakeDamage(const DamageInfo& info) override;
    void Die(bool deactiveCharacter) override;

    void HandleDash();
    void HandleCombo();
    static platform::Vector2 ClaimDirection(const platform::Vector2& d);
    void Move(const platform::Vector3& motion);

    // The animator's root motion of a frame: moves the character controller
    // while the fighter is interacting.
    void OnAnimatorMove(const platform::Vector3& deltaPosition);

    void remapReferences(const platform::CloneMap& map) override;

protected:
    bool isAlly() const override { return true; }
    void reportDamage(FighterBattle& battle, const DamageInfo& info) override;
    void reportDeath(FighterBattle& battle) override;
    const std::vector<AICharacter*>* opponentList() override;

private:
    platform::Handle<MainCharacterAnimator> animator_;
};

class MainCharacterAnimator : public platform::Copyable<MainCharacterAnimator, AIAnimator> {
public:
    MainCharacterAnimator();
    MainCharacterAnimator(const MainCharacterAnimator& other);

    platform::Handle<MainCharacter> mainCharacter;
    int currentIndexMoveSet = 0;
    const MoveSetInfo* currentMoveSet() const;

    void Initialize(Controller* controller) override;
    void ResetAnimator() override;
    void UpdateLogic() override {}
    virtual void HandleCombo();
    void ActiveCombo();
    void DeactiveCombo();

    void remapReferences(const platform::CloneMap& map) override;

private:
    void registerEvents();
    void playMove(int index);
    int currentMoveSet_ = -1;
};

class MaxPunchAction : public AIAction {
public:
    MaxPunchAction(MainCharacter* fighter, platform::Handle<platform::GameObject> targetObject);
    platform::Handle<MainCharacter> mainCharacter;
    platform::Handle<platform::GameObject> target;

    void OnActionEnter() override;
    void UpdatePhysic(float) override {}
    void UpdateLogic(float deltaTime) override;
    void ExitAction() override;
    void OnPause() override {}
    void OnResume() override {}
};

}  // namespace Tovu
