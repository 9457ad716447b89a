#pragma once
// The look of the whole world: the fog colour and the sky. Nothing is drawn;
// tests read what was set. Main thread only; back to the defaults with the
// process-wide state.
#include <memory>

#include "platform/Math.h"
#include "platform/world/Material.h"

namespace platform {

struct RenderSettings {
    // (0.5, 0.5, 0.5, 1) until set.
    static Color fogColor();
    static void setFogColor(const Color& c);
    // The sky's material; none until set.
    static std::shared_ptr<Material> skybox();
    static void setSkybox(std::shared_ptr<Material> m);
};

}  // namespace platform
