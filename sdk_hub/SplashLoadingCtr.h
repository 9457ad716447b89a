#pragma once
// The splash bar: fills over a given time of game time, then ends the splash
// phase of SDKManager and destroys its object.
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class SplashLoadingCtr : public platform::Component {
public:
    // The bar and its percentage (set by the resource).
    platform::Handle<platform::ui::Image> imgFill;
    platform::Handle<platform::ui::Text> txtFill;
    // The caller asked to wait for the remote configuration (tracked only).
    bool isWaitConfig = false;
    // Length of the fill, seconds.
    float toTimeWait = 2;
    // Shortest wait for the configuration, seconds.
    float minWait = 2;
    // 0 waiting, 1 configuration arrived, 2 configuration applied.
    int stateGetCf = 0;
    // Three quarters of toTimeWait and the remaining quarter.
    float timestep1 = 1.5f;
    float timestep2 = 0.5f;
    // Elapsed fill time, seconds.
    float timeRun = 0;
    // Speed factor of the fill.
    float kTime = 1;

    // Starts the fill: `time` seconds (at least 2).
    void showLoading(float time, bool isWaitConfig, float minWait);
    void Update() override;
    // Marks the configuration as arrived when the bar waits for it.
    void onGetConfig();
    // Lengthens the fill to 20 s after 2.5 s, then speeds it up 2.5 s later.
    platform::Routine sssttt();

private:
    void setFill(float fill);
    // Sets the fill length, keeping the filled share.
    void setLength(float length);
    bool finished_ = false;
};

}  // namespace davazi::sdk
