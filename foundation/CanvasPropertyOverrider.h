#pragma once
// Ends a canvas's content at the top edge of the screen's safe area, and reads
// the Android navigation bar's height.
#include <cstdint>
#include <functional>

#include "platform/Math.h"
#include "platform/Scene.h"

namespace davazi::sdk {

class CanvasPropertyOverrider : public platform::Component {
public:
    bool isSafeCanvas = true;
    // The Android navigation bar's height in pixels, as GetNavigationBarHeight read it.
    static std::int32_t navigationBarHeight;

    void Start() override;

    // With isSafeCanvas, the upper anchor of this object's rectangle becomes
    // (1, safe-area top / screen height). Without a rectangle, or on a screen of
    // no height, nothing changes (logged).
    void UpdateCanvasProperty();

    // (0, 0, 0, navigationBarHeight).
    platform::Rect offset() const;

    // Asks the current Android activity's resources for "navigation_bar_height"
    // and stores it in navigationBarHeight when the resource exists. Every Java
    // object obtained is released; a failure of a Java call reaches the caller as
    // platform::java::JavaException.
    static void GetNavigationBarHeight();
    // Hands `target` to the current activity's runOnUiThread: it runs later on
    // Android's interface thread (an exception it raises is logged there). A
    // failure of the Java call reaches the caller.
    static void RunOnAndroidUiThread(std::function<void()> target);
};

}  // namespace davazi::sdk
