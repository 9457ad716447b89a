/*
 * Holds the fog colour and the skybox material as process-wide values behind plain getters and
 * setters; a process reset returns the fog to its default grey and releases the skybox.
 */
#include "platform/world/RenderSettings.h"

#include "platform/ProcessState.h"

namespace platform {
namespace {

constexpr Color kDefaultFog{0.5f, 0.5f, 0.5f, 1};
Color g_fog = kDefaultFog;
std::shared_ptr<Material> g_skybox;

}  // namespace

Color RenderSettings::fogColor() { return g_fog; }
void RenderSettings::setFogColor(const Color& c) { g_fog = c; }
std::shared_ptr<Material> RenderSettings::skybox() { return g_skybox; }
void RenderSettings::setSkybox(std::shared_ptr<Material> m) { g_skybox = std::move(m); }

TANDREL_PROCESS_RESET(resetRenderSettings) {
    g_fog = kDefaultFog;
    g_skybox.reset();
}

}  // namespace platform
