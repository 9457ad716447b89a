#pragma once
// The immediate-mode interface: components draw it from their OnGUI hook, which
// the engine calls once per frame on every started, enabled component of an
// active object (after the late updates). What is drawn lasts for that frame.
//
// Rectangles are in screen pixels from the top-left corner, y downwards.
#include <string>

#include "platform/Math.h"
#include "platform/ui/Graphic.h"

namespace platform {

struct GUIStyle {
    ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
    ui::FontStyle fontStyle = ui::FontStyle::Normal;
    int fontSize = 0;  // 0: the default font size
    Color textColor{0, 0, 0, 1};
};

struct GUI {
    // Draws `text` in `position`. Outside OnGUI it draws nothing and logs an error.
    static void Label(const Rect& position, const std::string& text, const GUIStyle& style = GUIStyle{});
};

}  // namespace platform
