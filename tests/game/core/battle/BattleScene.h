#pragma once
// A battle level on the shipped data: the camera rig over the arena, the
// fighter library, the save data and the two screens the battle opens, and a
// fresh copy of the battle template with both grids made. Pieces are placed
// by the test; Prepare() opens the preparation and runs it to dragging.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/battle/BattleController.h"
#include "game/core/battle/BattleTemplate.h"
#include "game/core/camera/CameraController.h"
#include "game/core/camera/CameraRigPrefab.h"
#include "game/core/data/GameData.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/flow/GameManager.h"
#include "game/core/save/DataManager.h"
#include "game/core/screens/BattlePanel.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "host/Host.h"
#include "host/Input.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "support/Fixture.h"
#include "support/ShippedData.h"

namespace battletest {

using testsupport::shippedData;

class BattleSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const Tovu::GameData& data = shippedData();
        platform::GameObject* rig = Tovu::BuildCameraRig();
        rig->transform().setPosition(data.arena.cameraPos);
        rig->GetComponent<Tovu::CameraController>()->pivot->transform().setLocalEulerAngles({50, 0, 0});
        Tovu::BuildFighterPrefabs(data);
        auto* dmObject = platform::GameObject::Create("DataManager");
        dataManager = dmObject->AddComponent<Tovu::DataManager>();
        dataManager->chessContainer = data.catalogues.chessContainer;
        auto* uiObject = platform::GameObject::Create("UIManager");
        ui = uiObject->AddComponent<Tovu::UIManager>();
        panel = platform::GameObject::Create("BattlePanel", uiObject)->AddComponent<Tovu::BattlePanel>();
        endGame = platform::GameObject::Create("EndGame", uiObject)->AddComponent<Tovu::EndGame>();
        extendScene();
        ui->GetAllScreen();
        ui->Initialize();
        battleTemplate = Tovu::BuildBattleTemplate(data);
        host::Engine::step();
        auto* copy = platform::GameObject::Instantiate(battleTemplate);
        copy->SetActive(true);
        battle = copy->GetComponent<Tovu::BattleController>();
        battle->createEnemyGrid();
        battle->createAllyGrid();
    }

    // Before the screens are initialised and the first frame runs: what a test adds to the scene.
    virtual void extendScene() {}

    // Opens the preparation and runs it until dragging is allowed.
    void Prepare() {
        battle->PrepareBattle();
        ASSERT_TRUE(host::Engine::runUntil(
            [] { return Tovu::GameManager::BattleState == Tovu::BattleState::PREPARE; }, 1));
        host::Engine::step();
    }

    Tovu::AICharacter* ally(int level, Tovu::ChessType type, int tile) {
        Tovu::AICharacter* a = battle->spawnAllyPiece(level, type, tile);
        EXPECT_NE(a, nullptr);
        return a;
    }
    Tovu::AICharacter* enemy(int level, Tovu::ChessType type, int tile) {
        Tovu::AICharacter* e = battle->spawnEnemyPiece(level, type, tile);
        EXPECT_NE(e, nullptr);
        return e;
    }
    Tovu::Tiled* allyTile(int index) const { return battle->gridAlly().at(std::size_t(index)).get(); }
    Tovu::AICharacter* on(int index) const { return allyTile(index)->character.get(); }

    // Where a world point shows on the screen.
    static platform::Vector2 screenOf(const platform::Vector3& world) {
        const platform::Vector3 p = platform::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Presses on one point, moves to another and releases there, a frame or
    // more at each stage, as a finger would.
    void drag(const platform::Vector3& from, const platform::Vector3& to) {
        host::Input::press(screenOf(from));
        host::Engine::runFrames(3);
        host::Input::moveTo(screenOf(to));
        host::Engine::runFrames(3);
        host::Input::release(screenOf(to));
        host::Engine::runFrames(2);
    }
    void dragTile(int from, int to) { drag(allyTile(from)->transform().position(), allyTile(to)->transform().position()); }

    Tovu::DataManager* dataManager = nullptr;
    Tovu::UIManager* ui = nullptr;
    Tovu::BattlePanel* panel = nullptr;
    Tovu::EndGame* endGame = nullptr;
    platform::GameObject* battleTemplate = nullptr;
    Tovu::BattleController* battle = nullptr;
};

}  // namespace battletest
