// The immediate-mode interface of the host: each frame, after the late updates,
// OnGUI runs on every started, enabled component of an active object in scene
// order; the labels drawn then make up the frame that Gui::lastFrame shows.
#include <vector>

#include "host/GUI.h"
#include "host/engine/EngineInternal.h"
#include "platform/GUI.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace {

std::vector<host::GuiLabel> g_drawing;
std::vector<host::GuiLabel> g_lastFrame;
bool g_inGui = false;

struct InGui {
    InGui() { g_inGui = true; }
    ~InGui() { g_inGui = false; }
};

}  // namespace

namespace platform {

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    if (!g_inGui) {
        Debug::LogError("GUI.Label: GUI functions can only be called from inside OnGUI");
        return;
    }
    g_drawing.push_back(host::GuiLabel{position, text, style});
}

}  // namespace platform

namespace host {

const std::vector<GuiLabel>& Gui::lastFrame() { return g_lastFrame; }

namespace engine {

void runGUI() {
    g_drawing.clear();
    {
        InGui scope;
        runGuiHooks();
    }
    g_lastFrame.swap(g_drawing);
    g_drawing.clear();
}

}  // namespace engine
}  // namespace host

TANDREL_PROCESS_RESET(resetGui) {
    g_drawing.clear();
    g_lastFrame.clear();
    g_inGui = false;
}
