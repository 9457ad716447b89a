#pragma once
// The end of a run course: the trigger that hands the crowd to the battle
// preparation or, in the backward mode, to the final defence, and the final
// defence itself with its scripted outcome.
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Collider.h"

namespace Tovu {

class AllyRunner;
class BattleController;
class CrowdController;
class EnemyChaser;
class EnemyFactory;

class EndingDefend : public platform::Copyable<EndingDefend> {
public:
    // The crowd's member list and the factory's chaser list (the same list
    // objects once the defence has started; empty before).
    std::vector<platform::Handle<AllyRunner>>* defenders = nullptr;
    std::vector<platform::Handle<EnemyChaser>>* chasers = nullptr;
    platform::Handle<platform::GameObject> firstPoint;
    platform::Handle<platform::GameObject> originPos;
    platform::Handle<platform::GameObject> cameraPosition;
    platform::Handle<platform::GameObject> cameraEndPosition;
    std::vector<platform::Vector3> formation;
    int battleState = 0;
    int finishState = 0;
    float timer = 0;
    bool win = false;
    int allySurvival = 0;

    // The live defenders and chasers, in list order (copies: safe to walk
    // while they die).
    std::vector<AllyRunner*> Defenders() const;
    std::vector<EnemyChaser*> Chasers() const;

    void StartDefend();
    void OnUnitDie();
    void Finish(bool isWin);

    void Update() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void stepDefenders();
    void stepChasers();
    void stepOutcome();
    // The level's battle preparation with the survivors; the lost result.
    void openBattle();
    void openLostResult();
    // The game state leaves INGAME: the crowd, the factory and the chasers stop.
    void enterEndgame();
};

// The course end volume: the first runner that reaches it starts the battle
// preparation (normal mode) or the final defence; it then turns itself off.
class BattleTrigger : public platform::Copyable<BattleTrigger> {
public:
    platform::Handle<BattleController> battleController;
    platform::Handle<EndingDefend> endingDefend;

    void OnTriggerEnter(const platform::Collider& other) override;
    void LateUpdate() override;
    void remapReferences(const platform::CloneMap& map) override;

private:
    void prepareBattle();
    bool pending_ = false;
};

}  // namespace Tovu
