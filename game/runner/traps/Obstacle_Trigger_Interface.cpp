#include "game/runner/traps/Obstacle_Trigger_Interface.h"

namespace Tovu {

void Obstacle15_SpikeBarrier_Open::ChangeTrapStatus() {}
Obstacle22::Obstacle22() {}
Obstacle22::Obstacle22(const Obstacle22& other) : platform::Copyable<Obstacle22, Obstacle_Trigger_Interface>(other) {}
void Obstacle22::ChangeTrapStatus() {}
void Obstacle22::PlaySound() {}
void Obstacle22::remapReferences(const platform::CloneMap& map) {}
void Obstacle31_BearTrap::OnTriggerEnter(const platform::Collider& other) {}
void Obstacle31_BearTrap::LateUpdate() {}
void Obstacle5_Saw_ManualTrigger::ChangeTrapStatus() {}
void Obstacle_Boxing::ChangeTrapStatus() {}
void Obstacle_Boxing::remapReferences(const platform::CloneMap& map) {}
TriggerButton::TriggerButton() {}
TriggerButton::TriggerButton(const TriggerButton& other) : platform::Copyable<TriggerButton>(other) {}
void TriggerButton::OnButtonTriggered() {}
void TriggerButton::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
