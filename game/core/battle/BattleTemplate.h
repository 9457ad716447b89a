#pragma once
// The battle template that the level controller copies for each level: the
// battle controller with its grid manager and tile template, the two grid
// anchors and the camera marks of the arena, the ad-board anchors and the
// effect played where the special fighter vanishes. The template object is
// inactive; its copies are placed, activated and initialised per level.
#include "platform/Scene.h"

namespace Tovu {

struct GameData;

// The ad-board anchors under adsMixGroup, in order ("Ads0", "Ads1", ...).
inline constexpr int kBattleAdAnchors = 2;

platform::GameObject* BuildBattleTemplate(const GameData& data, platform::GameObject* parent = nullptr);

}  // namespace Tovu
