#pragma once
// What the immediate-mode interface drew, as tests and the app read it.
#include <string>
#include <vector>

#include "platform/GUI.h"

namespace host {

struct GuiLabel {
    platform::Rect position;  // pixels from the top-left corner
    std::string text;
    platform::GUIStyle style;
};

struct Gui {
    // The labels drawn in the last frame that ran, in drawing order; empty before
    // the first frame and after a reset.
    static const std::vector<GuiLabel>& lastFrame();
};

}  // namespace host
