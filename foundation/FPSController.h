#pragma once
// A frame-time label in the immediate-mode interface: the smoothed frame time in
// milliseconds and the frame rate it gives.
#include <string>

#include "platform/Scene.h"

namespace davazi::sdk {

class FPSController : public platform::Component {
public:
    // The label's left and top edges as fractions of the screen's width and height.
    float xShow = 0;
    float yShow = 0.5f;
    // Smoothed frame time in seconds: each frame moves it a tenth of the way to
    // the frame's duration.
    float deltaTime = 0;

    void Update() override;
    void OnGUI() override;

    // "<ms> ms (<fps> fps)" for the current deltaTime: one decimal, no decimals.
    // Before any frame time was measured (deltaTime 0) the rate reads 0.
    std::string label() const;
};

}  // namespace davazi::sdk
