#pragma once
// The game's compile-time settings.
namespace Tovu {

struct Constant {
    // A level whose normal level number is at least this one opens in the
    // battle; a lower one is a crowd run. At 0 every level is a battle.
    static constexpr int LEVEL_CONFIG_RUN = 0;
};

}  // namespace Tovu
