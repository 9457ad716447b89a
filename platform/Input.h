#pragma once
// The primary pointer (touch or mouse), as the host reports it. A press or
// release reported by the host shows in the frame that runs next: the "down"
// and "up" queries answer true for that one frame.
#include "platform/Math.h"

namespace platform {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Stationary;
};

struct Input {
    // Pointer position in screen pixels from the lower-left corner (z is 0).
    static Vector3 mousePosition();
    // Button 0 is the primary pointer; other buttons never report.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // 1 while the pointer is held and in the frame it was lifted, else 0.
    static int touchCount();
    // The primary touch (index 0); a default touch for any other index.
    static Touch GetTouch(int index);
};

}  // namespace platform
