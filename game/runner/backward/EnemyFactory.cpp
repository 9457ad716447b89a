#include "game/runner/backward/EnemyFactory.h"

#include "game/runner/backward/EnemyChaser.h"

namespace Tovu {

EnemyFactory::EnemyFactory() : chasers(std::make_shared<ChaserList>()) {}
EnemyFactory::EnemyFactory(const EnemyFactory& other)
    : platform::Copyable<EnemyFactory, Singleton<EnemyFactory>>(other), chasers(std::make_shared<ChaserList>()) {}
const Wave* EnemyFactory::currentWave() const { return nullptr; }
std::vector<EnemyChaser*> EnemyFactory::Chasers() const { return {}; }
void EnemyFactory::PrepareLevel(const std::vector<platform::Handle<TriggerChangeDirection>>& x,
                                const std::vector<Wave>& w) {}
void EnemyFactory::PrepareLevel(const std::vector<TriggerChangeDirection*>& x, const std::vector<Wave>& w) {}
void EnemyFactory::SwitchWave() {}
void EnemyFactory::Spawn() {}
bool EnemyFactory::SpawnLast(int allyCount) { return false; }
void EnemyFactory::OnEnemyDie(EnemyChaser* chaser) {}
void EnemyFactory::Update() {}
void EnemyFactory::remapReferences(const platform::CloneMap& map) {}
EnemyChaser* EnemyFactory::spawnOne(int index, float leftOffset) { return nullptr; }

}  // namespace Tovu
