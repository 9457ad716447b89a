/*
 * Reads the chaser templates and then the waves of each backward level from a JSON text. The order
 * is needed because wave groups name their chaser by its position in the template list, so the
 * number of templates sets the upper bound for that field.
 */
#include "game/core/data/BackwardWaves.h"

#include <fmt/format.h>

#include "game/core/data/DataReader.h"

namespace Tovu {

using data::DataNode;

BackwardWaves readBackwardWaves(const std::string& text, const std::string& file) {
    const nlohmann::json doc = DataNode::parse(text, file);
    const DataNode root(doc, file, "");
    BackwardWaves out;
    const auto chasers = root.at("factoryConfig").items("enemyContainer");
    if (chasers.empty()) root.at("factoryConfig").failAt("enemyContainer", "expected at least one chaser template");
    data::requireUnique(chasers, "id", [](const DataNode& n) { return n.nonEmptyString("id"); });
    for (const DataNode& c : chasers) {
        ChaserTemplate t;
        t.id = c.nonEmptyString("id");
        t.healthPoint = c.positive("healthPoint");
        t.speed = c.positiveUpTo("speed", 100);
        t.animatorController = c.nonEmptyString("animatorController");
        out.factoryConfig.enemyContainer.push_back(std::move(t));
    }
    // With three templates, enemyLevel may be 1 to 3, and level 3 means the element at index 2.
    const int templates = static_cast<int>(out.factoryConfig.enemyContainer.size());
    for (const DataNode& level : root.items("backwardLevels")) {
        BackwardLevelData data;
        // A level with an empty wave list is accepted, whereas a wave without groups is refused
        // below.
        for (const DataNode& w : level.items("waves")) {
            Wave wave;
            // A wave ends when its burst count reaches 0: it needs at least one.
            wave.spawnCount = w.integerIn("spawnCount", 1, 10000);
            wave.spawnTime = w.nonNegativeUpTo("spawnTime", 600);
            const auto groups = w.items("waveInfos");
            if (groups.empty()) w.failAt("waveInfos", "expected at least one group");
            for (const DataNode& g : groups) {
                EnemyInWave e;
                // A count of 0 is allowed, so a group can be listed and add no chasers.
                e.num = g.integerIn("num", 0, 1000);
                e.enemyLevel = g.integerIn("enemyLevel", 1, templates);
                wave.waveInfos.push_back(e);
            }
            data.waves.push_back(std::move(wave));
        }
        out.backwardLevels.push_back(std::move(data));
    }
    return out;
}

}  // namespace Tovu
