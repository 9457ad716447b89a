#include "game/core/battle/BattleTemplate.h"

#include "game/core/battle/BattleController.h"
#include "game/core/data/GameData.h"

namespace Tovu {

platform::GameObject* BuildBattleTemplate(const GameData& data, platform::GameObject* parent) {
    auto* root = platform::GameObject::Create("Battle", parent);
    root->SetActive(false);
    root->AddComponent<BattleController>();
    return root;
}

}  // namespace Tovu
