#include "game/runner/crowd/ItemGift.h"

namespace Tovu {

void ItemGift::Start() {}
void ItemGift::OnTriggerEnter(const platform::Collider& other) {}
void ItemGift::LateUpdate() {}

}  // namespace Tovu
