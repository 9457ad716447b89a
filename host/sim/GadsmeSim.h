#pragma once
// Recording, scriptable stand-in of the Gadsme in-world ad SDK
// (platform/Gadsme.h). Main thread only, as the SDK is.
//
// After Init, every placement that is enabled and active asks for content: a
// routine on the placement waits the scripted delay (scaled game time) and
// raises content loaded, or content failed when the script says it does not
// fill. Placements enabled before Init ask at Init. Interact raises the
// placement's interaction event, is recorded and opens the scripted link.
// Everything is cleared to its defaults by the process reset.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Gadsme.h"

namespace host::sim {

struct GadsmeCommand {
    std::string op;     // "Init", "SetMainCamera", "SetGdprConsentString", "SetDebugLogs", "Interact"
    std::string value;  // the camera's object name, the consent text, "True"/"False", the placement id
};

struct GadsmeScript {
    bool fills = true;
    float loadDelaySeconds = 1.0f;
    // Opened by Interact ("" opens nothing).
    std::string clickUrl = "https://advertiser.invalid/landing";
};

struct GadsmeSim {
    static constexpr std::size_t kRecordCap = 4096;

    // ---- Script ----
    static void setDefaultScript(const GadsmeScript& script);
    static void setScript(const std::string& placementId, const GadsmeScript& script);

    // ---- Events sent by hand, at once ----
    static void sendContentLoaded(platform::gadsme::GadsmePlacement& placement);
    static void sendContentFailed(platform::gadsme::GadsmePlacement& placement);

    // ---- Record ----
    static std::vector<GadsmeCommand> commands();
    static int count(const std::string& op);
    static void clearCommands();
    static bool initialized();
    static platform::Camera* mainCamera();
    static std::string consentString();
    static bool debugLogs();
    // Content requests made (one per enable after Init).
    static int contentRequests();
};

}  // namespace host::sim
