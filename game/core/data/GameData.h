#pragma once
// The game's authored data set, read from the JSON files under assets/game/
// and checked as a whole: every reference between files resolves, every
// catalogue covers the levels the game can reach. A bad file gives an error
// that names the file and the field; nothing is half loaded.
#include <optional>
#include <string>
#include <vector>

#include "game/core/data/AnimatorControllers.h"
#include "game/core/data/BackwardWaves.h"
#include "game/core/data/BattleArena.h"
#include "game/core/data/ChessContainerSO.h"
#include "game/core/data/ChestRoomData.h"
#include "game/core/data/CourseModules.h"
#include "game/core/data/DataReader.h"
#include "game/core/data/EnvironmentThemes.h"
#include "game/core/data/FighterTemplates.h"
#include "game/core/data/LevelDataSO.h"
#include "game/core/data/ScreenList.h"
#include "game/core/data/SoundClipTable.h"
#include "game/core/data/TreasureLevels.h"
#include "game/core/data/WheelSlices.h"

namespace Tovu {

struct GameDataResult;

struct GameData {
    BattleArena arena;
    AnimatorControllers animators;
    FighterTemplates fighters;
    ChessCatalogues catalogues;
    LevelDataSO levelData;
    ScreenList screens;
    SoundClipTable sounds;
    WheelSlices wheel;
    ChestRoomData chestRoom;
    CourseModules modules;
    EnvironmentThemes themes;
    BackwardWaves waves;
    FindTreasure::TreasureData treasure;

    // The resource paths of the data files, in reading order.
    static const std::vector<std::string>& Files();

    // Reads every file through the platform's text resources.
    static GameDataResult Load();
    // Reads every file through `source` (tests hand in edited copies).
    static GameDataResult Load(const data::TextSource& source);
};

// The data set, or the first problem found ("assets/game/<file>.json: <field>: <problem>").
struct GameDataResult {
    std::optional<GameData> data;
    std::string error;
    explicit operator bool() const { return data.has_value(); }
};

}  // namespace Tovu
