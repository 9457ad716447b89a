#pragma once
// Rebuilds the layout group on its object after the component is enabled, so
// that children changed while it was off are placed again.
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/ui/LayoutGroup.h"

namespace davazi::sdk {

class RefreshLayoutGroup : public platform::Component {
public:
    // Rebuild each time the component is enabled.
    bool refreshOnEnable = false;
    // Seconds of game time to wait before the rebuild.
    float delay = 0;
    // The layout group on the same object, taken at creation.
    platform::Handle<platform::ui::LayoutGroup> group;

    void Awake() override;
    void OnEnable() override;

    // Waits `wait` seconds (at least until the next frame), then on `group`:
    // horizontal then vertical layout input, vertical then horizontal layout.
    // Without a group it only logs.
    platform::Routine Refresh(float wait = 0);
};

}  // namespace davazi::sdk
