#pragma once
// The backward mode's chasers and waves ("game/waves"): the chaser templates
// of the factory and the wave list of every backward level.
#include <string>
#include <vector>

namespace Tovu {

struct EnemyInWave {
    int num = 0;         // chasers of this group per burst
    int enemyLevel = 1;  // 1-based index into the chaser templates
};

struct Wave {
    int spawnCount = 5;   // bursts
    float spawnTime = 1;  // seconds between bursts
    std::vector<EnemyInWave> waveInfos;
};

struct BackwardLevelData {
    std::vector<Wave> waves;
};

struct ChaserTemplate {
    std::string id;
    float healthPoint = 0;
    float speed = 0;
    std::string animatorController;  // a controller of "game/animators"
};

struct FactoryConfigSO {
    std::vector<ChaserTemplate> enemyContainer;
};

struct BackwardWaves {
    FactoryConfigSO factoryConfig;
    std::vector<BackwardLevelData> backwardLevels;  // one per backward module of "game/modules"
};

// Throws data::DataError naming `file` and the field.
BackwardWaves readBackwardWaves(const std::string& text, const std::string& file);

}  // namespace Tovu
