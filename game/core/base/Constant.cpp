/*
 * Holds the movable threshold behind IsRunLevel: with it at 5, normal level 4 is a crowd run and
 * level 5 a battle.
 */
#include "game/core/base/Constant.h"

#include "foundation/GameRes.h"
#include "platform/ProcessState.h"

namespace Tovu {

namespace {
int firstBattleLevel = Constant::LEVEL_CONFIG_RUN;
}  // namespace

TANDREL_PROCESS_RESET(resetLevelConfigRun) { firstBattleLevel = Constant::LEVEL_CONFIG_RUN; }

int Constant::levelConfigRun() { return firstBattleLevel; }
void Constant::setLevelConfigRun(int level) { firstBattleLevel = level; }

bool Constant::IsRunLevel() {
    return IsRunLevel(davazi::sdk::GameRes::GetLevel(davazi::sdk::Level_type::Normal));
}

}  // namespace Tovu
