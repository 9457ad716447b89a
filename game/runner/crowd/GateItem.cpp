#include "game/runner/crowd/GateItem.h"

#include "game/runner/crowd/CrowdController.h"
#include "game/runner/runner/AllyRunner.h"

namespace Tovu {

void GateItem::Start() {}
void GateItem::OnTriggerEnter(const platform::Collider& other) {}
void GateItem::LateUpdate() {}
void GateItem::Spawn(CrowdController* crowdController) {}
void GateItem::Deactive() { disableGate = true; }
void GateItem::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
