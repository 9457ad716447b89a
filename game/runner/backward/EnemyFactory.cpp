/*
 * Feeds the backward run with chasers and keeps the one list of those alive. PrepareLevel must
 * load the waves and corners first; Update then counts down to each burst and follows the crowd
 * round the corners, and the resulting angle decides on which side of the crowd spawnOne places
 * the next chaser. Chasers enter the list in spawnOne and leave it through OnEnemyDie. SpawnLast
 * ends the waves for good and adds the final group.
 */
#include "game/runner/backward/EnemyFactory.h"

#include <algorithm>

#include "game/core/base/GameStates.h"
#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/crowd/CrowdController.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/world/Pool.h"

namespace Tovu {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

EnemyFactory::EnemyFactory() : chasers(std::make_shared<ChaserList>()) {}
// A copy takes over the settings and wave progress but gets an empty list of its own; sharing the
// pointer would mix the chasers of two factories.
EnemyFactory::EnemyFactory(const EnemyFactory& other)
    : platform::Copyable<EnemyFactory, Singleton<EnemyFactory>>(other),
      crowdController(other.crowdController),
      factoryConfig(other.factoryConfig),
      spawnTimer(other.spawnTimer),
      waveCount(other.waveCount),
      spawnDirection(other.spawnDirection),
      angle(other.angle),
      triggerChanges(other.triggerChanges),
      chasers(std::make_shared<ChaserList>()),
      waves(other.waves),
      current(other.current),
      currentIndexWave(other.currentIndexWave) {}

// The pointer leads into waves and is valid only until that vector is replaced.
const Wave* EnemyFactory::currentWave() const {
    return current >= 0 && current < int(waves.size()) ? &waves[std::size_t(current)] : nullptr;
}

std::vector<EnemyChaser*> EnemyFactory::Chasers() const {
    std::vector<EnemyChaser*> out;
    for (auto& h : *chasers)
        if (auto* c = h.get()) out.push_back(c);
    return out;
}

void EnemyFactory::PrepareLevel(const std::vector<platform::Handle<TriggerChangeDirection>>& x,
                                const std::vector<Wave>& w) {
    // Emptied in place, not replaced, because others hold this same list object.
    chasers->clear();
    angle = 0;
    currentIndexWave = 0;
    waves = w;
    SwitchWave();
    triggerChanges = x;
}

void EnemyFactory::PrepareLevel(const std::vector<TriggerChangeDirection*>& x, const std::vector<Wave>& w) {
    std::vector<platform::Handle<TriggerChangeDirection>> handles;
    for (auto* t : x)
        if (t) handles.push_back(t->handle<TriggerChangeDirection>());
    PrepareLevel(handles, w);
}

// Past the last wave, or in a level without waves, current becomes -1 and spawning stops.
void EnemyFactory::SwitchWave() {
    if (currentIndexWave < 0 || currentIndexWave >= int(waves.size())) {
        current = -1;
        return;
    }
    current = currentIndexWave;
    waveCount = waves[std::size_t(current)].spawnCount;
}

EnemyChaser* EnemyFactory::spawnOne(int index, float leftOffset) {
    if (index < 0 || index >= int(factoryConfig.enemyContainer.size()) ||
        !factoryConfig.enemyContainer[std::size_t(index)]) {
        platform::Debug::LogWarning("EnemyFactory: no chaser template at level " + std::to_string(index + 1));
        return nullptr;
    }
    CrowdController* crowd = crowdController.get();
    const Vector3 c = crowd ? crowd->transform().position() : Vector3{};
    const float r = platform::Random::Range(-6.0f, 6.0f);
    const float q = platform::Random::Range(-3.0f, 3.0f);
    Vector3 pos;
    float yaw = 180;
    // Each row faces the crowd. At angle 90, with the crowd at x 10, leftOffset 35 and q 2, the
    // chaser starts at x -23 and looks along +x (yaw 90). The exact comparison works because angle
    // changes only in steps of 90.
    if (angle == 90) {
        pos = {c.x - leftOffset + q, 0, c.z + r};
        yaw = 90;
    } else if (angle == -90) {
        pos = {c.x + 40 + q, 0, c.z + r};
        yaw = -90;
    } else if (angle == -180) {
        pos = {c.x + r, 0, c.z - 40 + q};
        yaw = 0;
    } else {
        pos = {r, 0, c.z + 40 + q};  // x is a world coordinate here
        yaw = 180;
    }
    EnemyChaser* templ = factoryConfig.enemyContainer[std::size_t(index)].get();
    GameObject* obj = platform::PoolManager::Spawn("Character", &templ->gameObject(), pos,
                                                   Quaternion::Euler(0, yaw, 0));
    auto* chaser = obj ? obj->GetComponent<EnemyChaser>() : nullptr;
    if (!chaser) return nullptr;
    // Has to follow the placement by Spawn, as Initialize reads position and heading to choose its
    // corners.
    chaser->Initialize(this, crowd);
    chasers->push_back(chaser->handle<EnemyChaser>());
    return chaser;
}

void EnemyFactory::Spawn() {
    const Wave* wave = currentWave();
    if (!wave) return;
    spawnTimer -= platform::Time::deltaTime();
    if (spawnTimer > 0) return;
    // A copy, so spawnTime stays readable after the spawning below, whatever happens to waves
    // meanwhile.
    const Wave burst = *wave;
    for (const auto& group : burst.waveInfos)
        for (int i = 0; i < group.num; ++i) spawnOne(group.enemyLevel - 1, 35);
    waveCount -= 1;
    // Taken from the burst just spawned: the first burst of the next wave still waits the old
    // wave's spawnTime.
    spawnTimer = burst.spawnTime;
    // A wave of no bursts at all ends after its one burst, like a wave of one.
    if (waveCount <= 0) {
        currentIndexWave += 1;
        SwitchWave();
    }
}

bool EnemyFactory::SpawnLast(int allyCount) {
    current = -1;
    const int live = int(Chasers().size());
    const int extra = int(1.5f * float(allyCount) - float(live));
    if (extra <= 0) return false;
    const int count = int(2.5f * float(allyCount));
    for (int i = 0; i < count; ++i) spawnOne(0, 40);
    return true;
}

// Removes by handle; a chaser that is not in the list changes nothing.
void EnemyFactory::OnEnemyDie(EnemyChaser* chaser) {
    if (!chaser) return;
    const auto h = chaser->handle<EnemyChaser>();
    std::erase_if(*chasers, [&](const platform::Handle<EnemyChaser>& c) { return c == h; });
}

void EnemyFactory::Update() {
    if (GameStates::GameState != GameState::INGAME || GameStates::GameMode != GAMEMODE::BACKWARD) return;
    if (currentWave()) Spawn();
    CrowdController* crowd = crowdController.get();
    if (!crowd) return;
    const Vector3 cp = crowd->transform().position();
    const Vector3 cf = crowd->transform().forward();
    std::erase_if(triggerChanges, [](const platform::Handle<TriggerChangeDirection>& t) { return !t; });
    for (auto it = triggerChanges.begin(); it != triggerChanges.end(); ++it) {
        TriggerChangeDirection* corner = it->get();
        // A corner counts once it is level with the crowd or on the side the crowd faces, which is
        // where the chasers come from.
        if (Vector3::Dot(corner->transform().position() - cp, cf) < 0) continue;
        // Must agree with EnemyChaser::turnAtCorners. Direction 1 takes angle from 0 to 90, so new
        // chasers start at yaw 90, and those already running turn from 180 to 90 as well.
        spawnDirection = corner->direction;
        if (corner->direction == 1)
            angle += 90;
        else if (corner->direction == 2)
            angle -= 90;
        triggerChanges.erase(it);
        // The next burst waits a full interval after the corner.
        if (const Wave* w = currentWave()) spawnTimer = w->spawnTime;
        break;  // at most one corner per frame
    }
}

void EnemyFactory::remapReferences(const platform::CloneMap& map) {
    crowdController = map.remap(crowdController);
    for (auto& h : factoryConfig.enemyContainer) h = map.remap(h);
    for (auto& h : triggerChanges) h = map.remap(h);
}

}  // namespace Tovu
