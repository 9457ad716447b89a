/*
 * Checks which ground tiles are laid for a course, in which order and pose, and how the pool
 * behind them is reused. The fixture loads the themes from the game data, builds the environment
 * and steps one frame before it fetches the controller and its pool. Each layout test then calls
 * DisplayElements with the course's end offsets and compares the pool's used list, tile by tile,
 * with a table. The chosen theme is shared through PlayerPrefsUtil, so it is set before the call
 * that reads it. The last two tests cover the theme decor switch and the collection of billboard
 * anchors.
 */
#include "game/runner/environment/EnvironmentController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/PlayerPrefsUtil.h"
#include "game/core/data/GameData.h"
#include "game/runner/environment/EnvironmentPrefab.h"
#include "game/runner/environment/ItemMapModel.h"
#include "game/runner/environment/ThemeController.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/RenderSettings.h"
#include "support/Fixture.h"
#include "support/MathChecks.h"

namespace {

using davazi::sdk::PlayerPrefsUtil;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

enum Kind { Half, Empty, Decorated };

struct Tile {
    float x, z, yaw;
    Kind kind;
};

// Sorts a tile by the start of its name, so a suffix added to a copy does no harm. A name with
// neither prefix counts as decorated.
Kind kindOf(const GameObject& o) {
    if (o.name().rfind("Environment_half", 0) == 0) return Half;
    if (o.name().rfind("Environment_0", 0) == 0) return Empty;
    return Decorated;
}

// The shipped themes and tiles, live after one frame.
class EnvironmentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const Tovu::GameDataResult data = Tovu::GameData::Load();
        ASSERT_TRUE(data) << data.error;
        themes = data.data->themes;
        root = BuildEnvironment(themes);
        // The instance is read only after this frame, in which the new components come alive.
        host::Engine::step();
        controller = EnvironmentController::Instance;
        ASSERT_NE(controller, nullptr);
        pool = controller->environmentPooling.get();
    }
    // What is shown, in the order laid, with every shown tile active and under the pool.
    ::testing::AssertionResult shows(const std::vector<Tile>& expected) {
        // The sizes are compared first, because the loop indexes both lists by the same i.
        if (pool->usedElements.size() != expected.size())
            return ::testing::AssertionFailure() << pool->usedElements.size() << " tiles shown, expected " << expected.size();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const GameObject* t = pool->usedElements[i].get();
            const Tile& e = expected[i];
            // The used list alone is not enough: a tile could be listed yet hidden, destroyed or
            // parented elsewhere.
            if (!t || !t->activeSelf() || t->parent() != &pool->gameObject())
                return ::testing::AssertionFailure() << "tile " << i << " is not a shown tile of the pool";
            if (kindOf(*t) != e.kind) return ::testing::AssertionFailure() << "tile " << i << " is " << t->name();
            if (auto r = testsupport::nearPoint(t->transform().position(), {e.x, -0.1f, e.z}, 1e-4f); !r)
                return r << " (tile " << i << ")";
            if (auto r = testsupport::sameRotation(t->transform().rotation(), Quaternion::Euler(0, e.yaw, 0)); !r)
                return r << " (tile " << i << ")";
        }
        return ::testing::AssertionSuccess();
    }
    EnvironmentThemes themes;
    GameObject* root = nullptr;
    EnvironmentController* controller = nullptr;
    EnvironmentPooling* pool = nullptr;
};

TEST_F(EnvironmentTest, LevelGroundIsFourTilesUnderTheThemesFogAndSkyAndReusesThePool) {
    for (int theme = 0; theme < 3; ++theme) {
        // Stores the theme first; DisplayElements takes fog, sky and tiles from the stored choice.
        PlayerPrefsUtil::countTheme(theme);
        controller->DisplayElements(0, 0);
        EXPECT_TRUE(shows({{0, 25, 0, Decorated}, {0, 25, 180, Empty}, {0, 75, 0, Empty}, {0, 75, 180, Decorated}}))
            << "theme " << theme;
        EXPECT_EQ(platform::RenderSettings::fogColor(), themes.fogColors[std::size_t(theme)]);
        ASSERT_NE(platform::RenderSettings::skybox(), nullptr);
        EXPECT_EQ(platform::RenderSettings::skybox()->name, themes.skyBoxs[std::size_t(theme)]);
    }
    // 20 decorated tiles preloaded; the two empty ones made on demand; nothing more
    // on later levels.
    EXPECT_EQ(pool->gameObject().children().size(), std::size_t(themes.preloadNumb + 2));
    // Of the four tiles in use two are decorated, so 20 - 2 = 18 stay free. Both empty tiles are
    // in use, which agrees with 22 children minus 4.
    EXPECT_EQ(pool->freeElements.size(), std::size_t(themes.preloadNumb - 2));
    for (const auto& h : pool->freeElements) EXPECT_FALSE(h->activeSelf());
}

TEST_F(EnvironmentTest, CoursesWithAPartRowAndAFinalTurnLayTheirRowsSideTilesAndCorner) {
    struct Case {
        // The sign of xSpawn decides the side the course turns to, and 0 means no turn. zSpawn is
        // the length up to the turn.
        float xSpawn, zSpawn;
        std::vector<Tile> tiles;
    };
    // Rows are 50 deep with their tiles at the middle. A length of 125 is not a multiple of 50, so
    // a half row of 25 comes first, centred at 12.5, and full rows follow at 50 and 100. Two more
    // rows at 150 and 200 carry the turn, and its side tiles lie at z = 125 + 50 = 175, at x =
    // 12.5 and 37.5. A length of 100 needs no half row: its rows start at 25 and its side tiles
    // lie at 150, mirrored to negative x. The straight course of 200 gets one row beyond its end,
    // at 225.
    const Case cases[] = {
        {25, 125,
         {{0, 12.5f, 0, Half}, {0, 12.5f, 180, Half},
          {0, 50, 0, Decorated}, {0, 50, 180, Empty},
          {0, 100, 180, Decorated}, {25, 100, 180, Empty},
          {0, 150, 180, Empty}, {25, 150, 180, Empty},
          {0, 200, 180, Decorated}, {25, 200, 180, Empty},
          {12.5f, 175, 90, Empty}, {12.5f, 175, -90, Decorated},
          {37.5f, 175, 90, Decorated}, {37.5f, 175, -90, Empty}}},
        {-25, 100,
         {{0, 25, 0, Decorated}, {0, 25, 180, Empty},
          {0, 75, 0, Empty}, {-25, 75, 0, Empty},
          {0, 125, 0, Decorated}, {-25, 125, 0, Empty},
          {0, 175, 0, Empty}, {-25, 175, 0, Empty},
          {-12.5f, 150, 90, Empty}, {-12.5f, 150, -90, Decorated},
          {-37.5f, 150, 90, Decorated}, {-37.5f, 150, -90, Empty}}},
        {0, 200,
         {{0, 25, 0, Decorated}, {0, 25, 180, Empty},
          {0, 75, 0, Empty}, {0, 75, 180, Decorated},
          {0, 125, 0, Decorated}, {0, 125, 180, Empty},
          {0, 175, 0, Empty}, {0, 175, 180, Decorated},
          {0, 225, 0, Decorated}, {0, 225, 180, Empty}}},
    };
    for (const Case& c : cases) {
        controller->DisplayElements(c.xSpawn, c.zSpawn);
        EXPECT_TRUE(shows(c.tiles)) << c.xSpawn << " by " << c.zSpawn;
    }
    // Back to a level's ground: only its four tiles remain shown.
    controller->DisplayElements(0, 0);
    EXPECT_TRUE(shows({{0, 25, 0, Decorated}, {0, 25, 180, Empty}, {0, 75, 0, Empty}, {0, 75, 180, Decorated}}));
    // Counts over the pool's children rather than its used list, which would miss a tile that was
    // released but left active.
    int active = 0;
    for (const GameObject* t : pool->gameObject().children()) active += t->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 4);
}

TEST_F(EnvironmentTest, ThemeSwitchShowsOnlyTheCurrentThemesDecor) {
    PlayerPrefsUtil::countTheme(1);
    GameObject* decor = root->findChild("Themes");
    ASSERT_NE(decor, nullptr);
    // Switching the decor off and on makes it take up the theme stored after it was first enabled.
    decor->SetActive(false);
    decor->SetActive(true);
    auto* sw = decor->GetComponent<ThemeController>();
    for (std::size_t i = 0; i < sw->themes.size(); ++i) EXPECT_EQ(sw->themes[i]->activeSelf(), i == 1) << i;
}

TEST_F(EnvironmentTest, ModuleCollectsItsActiveBillboardAnchorsInHierarchyOrder) {
    GameObject* module = GameObject::Create("BillBoard_module");
    auto* item = module->AddComponent<ItemMapModel>();
    GameObject* a = GameObject::Create("Part", module);
    GameObject* b1 = GameObject::Create("BillBoard_1", a);
    // Has a matching name but is inactive, so it must be left out; "Sign" below is active but does
    // not match.
    GameObject::Create("BillBoard_hidden", a)->SetActive(false);
    GameObject::Create("Sign", module);
    GameObject* b2 = GameObject::Create("BillBoard_2", module);
    item->GetIt();
    ASSERT_EQ(item->adsMixGroup.size(), 3u);
    // The module matches by its own name and comes first. The search goes depth first, so the
    // nested BillBoard_1 precedes BillBoard_2, which is a direct child.
    EXPECT_EQ(item->adsMixGroup[0].get(), module);
    EXPECT_EQ(item->adsMixGroup[1].get(), b1);
    EXPECT_EQ(item->adsMixGroup[2].get(), b2);
}

}  // namespace
