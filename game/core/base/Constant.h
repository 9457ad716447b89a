#pragma once
// The game's compile-time settings, and the one rule every component reads to
// tell a crowd-run level from a battle level.
namespace Tovu {

struct Constant {
    // A level whose normal level number is at least this one opens in the
    // battle; a lower one is a crowd run. At 0 every level is a battle.
    static constexpr int LEVEL_CONFIG_RUN = 0;

    // The first battle level in force: LEVEL_CONFIG_RUN, unless a test has
    // moved it (back to LEVEL_CONFIG_RUN at every process reset).
    static int levelConfigRun();
    static void setLevelConfigRun(int firstBattleLevel);
    // True when `level` opens on the main menu and is played as a crowd run.
    static bool IsRunLevel(int level) { return level < levelConfigRun(); }
    // The same for the current normal level counter.
    static bool IsRunLevel();
};

}  // namespace Tovu
