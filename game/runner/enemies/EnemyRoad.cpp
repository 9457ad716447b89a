#include "game/runner/enemies/EnemyRoad.h"

namespace Tovu {

EnemyRoad::EnemyRoad(const EnemyRoad& other) : platform::Component(other) {}
void EnemyRoad::Update() {}
void EnemyRoad::OnTriggerEnter(const platform::Collider& other) {}
void EnemyRoad::LateUpdate() {}
void EnemyRoad::remapReferences(const platform::CloneMap& map) {}
void EnemyRoad::chaseStep() {}
void EnemyRoad::explode() {}

void Creeper::Start() {}
void Creeper::UpdateLogic() {}
void Creeper::TriggerEnter(const platform::Collider& other) {}
void Creeper::Die() {}
void Creeper::remapReferences(const platform::CloneMap& map) {}

void Zombie::Start() {}
void Zombie::UpdateLogic() {}
void Zombie::TriggerEnter(const platform::Collider& other) {}
void Zombie::Die() {}

EnemyRoadAnimEvent::EnemyRoadAnimEvent() {}
EnemyRoadAnimEvent::EnemyRoadAnimEvent(const EnemyRoadAnimEvent& other) : platform::Copyable<EnemyRoadAnimEvent>(other) {}
void EnemyRoadAnimEvent::ThrowBomb() {}
void EnemyRoadAnimEvent::KillTarget() {}
void EnemyRoadAnimEvent::remapReferences(const platform::CloneMap& map) {}
void EnemyRoadAnimEvent::registerEvents() {}

void EnemySpawner::Start() {}
void EnemySpawner::remapReferences(const platform::CloneMap& map) {}

}  // namespace Tovu
