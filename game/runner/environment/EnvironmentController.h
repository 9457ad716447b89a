#pragma once
// The ground of every level: pooled tiles laid along +z under the fog colour
// and the skybox of the current theme (the stored "count_theme").
#include <memory>
#include <vector>

#include "game/runner/environment/EnvironmentPooling.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/world/Material.h"

class EnvironmentController : public platform::Copyable<EnvironmentController> {
public:
    // The last controller created; null while none exists.
    static EnvironmentController* Instance;

    platform::Handle<EnvironmentPooling> environmentPooling;
    // One per theme, indexed by the theme index.
    std::vector<platform::Color> fogColors;
    std::vector<std::shared_ptr<platform::Material>> skyBoxs;

    void Awake() override;
    void OnDestroy() override;

    // Lays the whole ground of a level: `zSpawn` is the length of the straight
    // course along +z, `xSpawn` the signed sideways length of its final turn
    // (0: none). The level set-up calls DisplayElements(0, 0).
    void DisplayElements(float xSpawn, float zSpawn);

    void remapReferences(const platform::CloneMap& map) override;
};
