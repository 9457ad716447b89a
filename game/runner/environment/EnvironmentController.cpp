/*
 * Lays the ground of a level and sets its fog and sky. One call first applies the theme's colours,
 * then gives all shown tiles back to the pool, and only then takes tiles out again, so the old
 * ground is reused for the new one. A running z carries the layout from the straight part into
 * either two closing rows or a sideways turn. Missing theme entries are logged and skipped; a
 * missing pool ends the call before any tile is laid.
 */
#include "game/runner/environment/EnvironmentController.h"

#include <cmath>

#include <fmt/format.h>

#include "foundation/PlayerPrefsUtil.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/world/RenderSettings.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

EnvironmentController* EnvironmentController::Instance = nullptr;

TANDREL_PROCESS_RESET(resetEnvironmentControllerStatics) { EnvironmentController::Instance = nullptr; }

namespace {

constexpr float kTileY = -0.1f;
constexpr float kRowLength = 50;

// One kind of tile by its turn: its rotation and the flag that alternates
// between decorated and empty tiles of that turn.
struct Lane {
    Quaternion rot;
    bool nextEmpty;
    GameObject* lay(EnvironmentPooling& pool, float x, float z) {
        // The flag flips even when the pool returns nothing, so a missing tile does not upset the
        // pattern of those after it.
        GameObject* tile = pool.DisplayElement(Vector3{x, kTileY, z}, rot, nextEmpty, false);
        nextEmpty = !nextEmpty;
        return tile;
    }
};

}  // namespace

void EnvironmentController::Awake() { Instance = this; }

void EnvironmentController::OnDestroy() {
    // A newer controller may have taken the slot already; it must stay in place when the older one
    // goes.
    if (Instance == this) Instance = nullptr;
}

void EnvironmentController::DisplayElements(float xSpawn, float zSpawn) {
    // An infinite or NaN length would reach the conversion of the row count to int, which is
    // undefined for such values.
    if (!std::isfinite(xSpawn) || !std::isfinite(zSpawn)) {
        platform::Debug::LogWarning(fmt::format("EnvironmentController: no ground for a course of {} by {}", xSpawn, zSpawn));
        return;
    }
    const int theme = davazi::sdk::PlayerPrefsUtil::countTheme();
    if (theme >= 0 && theme < int(fogColors.size()))
        platform::RenderSettings::setFogColor(fogColors[std::size_t(theme)]);
    else
        platform::Debug::LogWarning(fmt::format("EnvironmentController: no fog colour for theme {}", theme));
    if (theme >= 0 && theme < int(skyBoxs.size()))
        platform::RenderSettings::setSkybox(skyBoxs[std::size_t(theme)]);
    else
        platform::Debug::LogWarning(fmt::format("EnvironmentController: no skybox for theme {}", theme));

    EnvironmentPooling* pool = environmentPooling.get();
    if (!pool) {
        platform::Debug::LogWarning("EnvironmentController: no tile pool");
        return;
    }
    pool->HideAllElements();

    const Quaternion unturned = Quaternion::identity();
    const Quaternion turned = Quaternion::Euler(0, 180, 0);
    // Opposite starting flags give each full row one decorated and one empty tile, and the two
    // swap sides from row to row.
    Lane straight{unturned, false};  // decorated first
    Lane back{turned, true};         // empty first
    auto row = [&](float z) {
        straight.lay(*pool, 0, z);
        back.lay(*pool, 0, z);
    };

    // A length that is no multiple of 50 begins with a half row, centred at 12.5 and 25 long. For
    // 120, z becomes 25 and n is 0.4, so one full row follows at 50 and z ends at 75. For 100
    // there is no half row, n is 1 and z ends at 50.
    const float r = std::fmod(zSpawn, kRowLength);
    float z = 0;
    if (r != 0) {
        pool->DisplayElement(Vector3{0, kTileY, 12.5f}, unturned, false, true);
        pool->DisplayElement(Vector3{0, kTileY, 12.5f}, turned, false, true);
        z = 25;
    }
    const float n = r == 0 ? zSpawn / kRowLength - 1 : zSpawn / kRowLength - 2;
    if (n > 0) {
        const int rows = int(std::ceil(n));
        for (int i = 0; i < rows; ++i) {
            row(z + 25);
            z += kRowLength;
        }
    }

    if (xSpawn == 0) {
        row(z + 25);
        row(z + 75);
        return;
    }
    Lane& side = xSpawn > 0 ? back : straight;
    const float sideX = xSpawn > 0 ? 25.0f : -25.0f;
    for (int i = 0; i < 3; ++i) {
        side.lay(*pool, 0, z + 25);
        pool->DisplayElement(Vector3{sideX, kTileY, z + 25}, side.rot, true, false);
        z += kRowLength;
    }

    const float zt = z - kRowLength;
    const float sign = xSpawn > 0 ? 1.0f : -1.0f;
    Lane plus{Quaternion::Euler(0, 90, 0), true};
    Lane minus{Quaternion::Euler(0, -90, 0), false};
    // A turn of 60 gives a bound of 3.4, so four pairs are laid at x = 12.5, 37.5, 62.5 and 87.5;
    // a turn of -60 mirrors them.
    for (int g = 0; float(g) < std::fabs(xSpawn) / 25 + 1; ++g) {
        const float x = sign * (12.5f + 25.0f * float(g));
        plus.lay(*pool, x, zt);
        minus.lay(*pool, x, zt);
    }
}

void EnvironmentController::remapReferences(const platform::CloneMap& map) {
    environmentPooling = map.remap(environmentPooling);
}
