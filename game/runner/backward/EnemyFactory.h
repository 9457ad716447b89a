#pragma once
// The backward run's chaser factory: spawns the level's waves of chasers
// behind the crowd from the pool "Character", follows the course's heading
// through the corner markers the crowd runs past, and spawns the final
// defence's last chasers.
//
// `chasers` is the one list of live chasers: the final defence and the game
// flow hold the same list object (through chasersList()). Walks over it go
// over a copy, so a chaser that dies during the walk changes nothing under it.
// The per-frame work runs only while the game state is INGAME and the mode is
// BACKWARD.
#include <memory>
#include <vector>

#include "game/core/base/Singleton.h"
#include "game/core/data/BackwardWaves.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace Tovu {

class CrowdController;
class EnemyChaser;

// A corner of the course: the heading turns by a quarter turn once the crowd
// has run past it.
class TriggerChangeDirection : public platform::Copyable<TriggerChangeDirection> {
public:
    int direction = 1;  // 1 or 2: the two turn senses
};

// The wave list of a backward level, on the level's object.
class BackwardLevel : public platform::Copyable<BackwardLevel> {
public:
    std::vector<Wave> waves;
};

// The chaser templates of the factory.
struct FactoryConfig {
    std::vector<platform::Handle<EnemyChaser>> enemyContainer;
};

class EnemyFactory : public platform::Copyable<EnemyFactory, Singleton<EnemyFactory>> {
public:
    using ChaserList = std::vector<platform::Handle<EnemyChaser>>;

    EnemyFactory();
    EnemyFactory(const EnemyFactory& other);

    platform::Handle<CrowdController> crowdController;
    FactoryConfig factoryConfig;
    float spawnTimer = 0;  // never reset per level
    int waveCount = 0;
    int spawnDirection = 0;
    float angle = 0;
    std::vector<platform::Handle<TriggerChangeDirection>> triggerChanges;
    // The live chasers (shared with the final defence and the game flow).
    std::shared_ptr<ChaserList> chasers;
    std::vector<Wave> waves;
    // The wave being spawned: an index into `waves`, or -1 when none is.
    int current = -1;
    int currentIndexWave = 0;

    const Wave* currentWave() const;
    ChaserList& chasersList() { return *chasers; }
    // The live chasers in list order (a copy: safe to walk while they die).
    std::vector<EnemyChaser*> Chasers() const;

    void PrepareLevel(const std::vector<platform::Handle<TriggerChangeDirection>>& x, const std::vector<Wave>& waves);
    void PrepareLevel(const std::vector<TriggerChangeDirection*>& x, const std::vector<Wave>& waves);
    void SwitchWave();
    void Spawn();
    bool SpawnLast(int allyCount);
    void OnEnemyDie(EnemyChaser* chaser);

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    // One chaser of template `index` placed behind the crowd; `leftOffset` is
    // the x distance of the 90-degree row.
    EnemyChaser* spawnOne(int index, float leftOffset);
};

}  // namespace Tovu
