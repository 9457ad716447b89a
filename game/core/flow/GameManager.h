#pragma once
// The game's manager: builds the first level once the SDK's splash has ended.
#include "platform/Event.h"
#include "platform/Scene.h"

namespace Tovu {

// How a run level is played: forward, or backward with chasers behind the crowd.
enum class GAMEMODE { NORMAL = 0, BACKWARD = 1 };

class GameManager : public platform::Component {
public:
    // The mode of the current level, read by every game component (NORMAL in
    // a fresh process).
    static GAMEMODE GameMode;

    void Awake() override;
    void OnDestroy() override;

    // Builds the level of the current level counter (only logs yet: there are no levels).
    void CreateLevel();

private:
    void onFinishLoading();
    platform::SubscriptionId finishLoadSubscription_ = 0;
};

}  // namespace Tovu
