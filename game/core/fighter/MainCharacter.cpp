#include "game/core/fighter/MainCharacter.h"

namespace Tovu {

void InputHandle::Active() {}
bool InputHandle::GetSwipeInput() { return false; }
bool InputHandle::GetComboInput() { return false; }
void InputHandle::OnPointerDown(const platform::PointerEventData&) {}
void InputHandle::OnPointerUp(const platform::PointerEventData&) {}

MainCharacterAnimator* MainCharacter::animator() const { return animator_.get(); }
void MainCharacter::animator(MainCharacterAnimator* a) { animator_ = a ? a->handle<MainCharacterAnimator>() : nullptr; }
void MainCharacter::Initialize() { AICharacter::Initialize(); }
std::vector<AICharacter*> MainCharacter::GetTargets() { return {}; }
void MainCharacter::OnTakeDamage(const DamageInfo&) {}
void MainCharacter::Die(bool deactiveCharacter) { AICharacter::Die(deactiveCharacter); }
void MainCharacter::HandleDash() {}
void MainCharacter::HandleCombo() {}
platform::Vector2 MainCharacter::ClaimDirection(const platform::Vector2&) { return {}; }
void MainCharacter::Move(const platform::Vector3&) {}
void MainCharacter::OnAnimatorMove(const platform::Vector3&) {}
void MainCharacter::remapReferences(const platform::CloneMap& map) { AICharacter::remapReferences(map); }
void MainCharacter::reportDamage(FighterBattle&, const DamageInfo&) {}
void MainCharacter::reportDeath(FighterBattle&) {}

MainCharacterAnimator::MainCharacterAnimator() = default;
MainCharacterAnimator::MainCharacterAnimator(const MainCharacterAnimator& other) = default;
const MoveSetInfo* MainCharacterAnimator::currentMoveSet() const { return nullptr; }
void MainCharacterAnimator::Initialize(Controller* controller) { AIAnimator::Initialize(controller); }
void MainCharacterAnimator::ResetAnimator() {}
void MainCharacterAnimator::HandleCombo() {}
void MainCharacterAnimator::ActiveCombo() {}
void MainCharacterAnimator::DeactiveCombo() {}
void MainCharacterAnimator::remapReferences(const platform::CloneMap& map) { AIAnimator::remapReferences(map); }
void MainCharacterAnimator::registerEvents() {}
void MainCharacterAnimator::playMove(int) {}

MaxPunchAction::MaxPunchAction(MainCharacter* fighter, platform::Handle<platform::GameObject> targetObject)
    : AIAction(fighter), target(std::move(targetObject)) {
    if (fighter) mainCharacter = fighter->handle<MainCharacter>();
}
void MaxPunchAction::OnActionEnter() {}
void MaxPunchAction::UpdateLogic(float) {}
void MaxPunchAction::ExitAction() {}

}  // namespace Tovu
