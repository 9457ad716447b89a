#pragma once
// A fight on the engine clock with the shipped game data: the arena's ground
// with its navigation mesh, the camera rig, the sound manager with the shipped
// effect names, the fighter library, and a small battle that keeps the two
// lists of fighters the way the game's battle does (a death takes the fighter
// out of its list; the side that empties loses and the other celebrates,
// walking its list).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/core/audio/AudioManager.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/data/GameData.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FighterBattle.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/flow/GameManager.h"
#include "platform/Scene.h"
#include "platform/world/AudioClip.h"
#include "platform/world/AudioSource.h"
#include "platform/world/NavMesh.h"
#include "support/ShippedData.h"

namespace testsupport {

// The game's battle state: FIGHT, or the end of the fight.
inline void setFighting(bool on) {
    Tovu::GameManager::BattleState = on ? Tovu::BattleState::FIGHT : Tovu::BattleState::FINISH;
}

class FightBattle : public platform::Component, public Tovu::FighterBattle {
public:
    std::vector<Tovu::AICharacter*> allyFighter;
    std::vector<Tovu::AICharacter*> enemyCrowd;
    float allyDamage = 0;   // what the side reports added up
    float enemyDamage = 0;
    int finishes = 0;
    bool allyWon = false;
    // Called as the fight ends, before the winners celebrate.
    std::function<void(bool allyWon)> onFinish;
    // Called once per winner, as the finish walks the winners' list.
    std::function<void(Tovu::AICharacter&)> onCelebrate;

    platform::Component* BattleComponent() override { return this; }
    const std::vector<Tovu::AICharacter*>& AllyFighters() const override { return allyFighter; }
    const std::vector<Tovu::AICharacter*>& EnemyFighters() const override { return enemyCrowd; }
    void OnAllyDie(Tovu::AICharacter* ally) override { leave(allyFighter, ally, false); }
    void RemoveEnemy(Tovu::AICharacter* enemy) override { leave(enemyCrowd, enemy, true); }
    void OnAllyTakeDamage(const Tovu::DamageInfo& info) override { allyDamage += info.damage; }
    void OnEnemyTakeDamage(const Tovu::DamageInfo& info) override { enemyDamage += info.damage; }

private:
    void leave(std::vector<Tovu::AICharacter*>& list, Tovu::AICharacter* who, bool allyWins) {
        list.erase(std::remove(list.begin(), list.end(), who), list.end());
        if (!list.empty()) return;
        ++finishes;
        allyWon = allyWins;
        if (onFinish) onFinish(allyWins);
        for (Tovu::AICharacter* winner : allyWins ? allyFighter : enemyCrowd) {
            if (onCelebrate) onCelebrate(*winner);
            winner->Celebration();
        }
    }
};

struct FightScene {
    FightBattle* battle = nullptr;
    Tovu::FighterPrefabs* library = nullptr;
    platform::AudioSource* sound = nullptr;

    // Builds the scene; the caller runs the first frame.
    void build() {
        const Tovu::GameData& data = shippedData();
        auto* ground = platform::GameObject::Create("Ground");
        ground->transform().setPosition({0, 0, 44});
        platform::NavMeshSource src;
        src.addPlane(ground->transform(), {60, 60});
        platform::NavMesh::Build(src);
        Tovu::BuildCameraRig();

        auto* audio = platform::GameObject::Create("AudioManager");
        auto* am = audio->AddComponent<AudioManager>();
        sound = platform::GameObject::Create("Sound", audio)->AddComponent<platform::AudioSource>();
        sound->playOnAwake = false;
        am->soundSource = sound->handle<platform::AudioSource>();
        for (const auto& clip : data.sounds.soundsFX) am->soundsFX.push_back(platform::AudioClip::make(clip.name, 1));

        library = Tovu::BuildFighterPrefabs(data)->GetComponent<Tovu::FighterPrefabs>();
        battle = platform::GameObject::Create("Battle")->AddComponent<FightBattle>();
    }

    // A fighter of template `id` at `position`, initialised and prepared for
    // the battle, in its side's list.
    Tovu::AICharacter* add(const std::string& id, const platform::Vector3& position) {
        Tovu::AICharacter* c = library->Spawn(id, position, platform::Quaternion::identity());
        if (!c) return nullptr;
        c->Initialize();
        c->PrepareBattle(battle);
        (id.rfind("Enemy", 0) == 0 ? battle->enemyCrowd : battle->allyFighter).push_back(c);
        return c;
    }

    // Every fighter of both lists becomes active.
    void activateAll() {
        for (auto* c : std::vector<Tovu::AICharacter*>(battle->allyFighter)) c->Active();
        for (auto* c : std::vector<Tovu::AICharacter*>(battle->enemyCrowd)) c->Active();
    }
};

}  // namespace testsupport
