#pragma once
// A text shown in the world (a label over a gate, a number on a pick-up).
// Data only: tests read what it says.
#include <string>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

class TextMesh : public Copyable<TextMesh> {
public:
    std::string text;
    Color color;
    int fontSize = 0;           // 0: the font's own size
    float characterSize = 1;    // world units per character unit
};

}  // namespace platform
