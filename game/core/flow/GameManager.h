#pragma once
// The game's manager: builds the first level once the SDK's splash has ended.
#include "platform/Event.h"
#include "platform/Scene.h"

namespace Tovu {

class GameManager : public platform::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // Builds the level of the current level counter (only logs yet: there are no levels).
    void CreateLevel();

private:
    void onFinishLoading();
    platform::SubscriptionId finishLoadSubscription_ = 0;
};

}  // namespace Tovu
