#pragma once
// The subscription tracker of the purchase component.
#include "platform/Scene.h"

namespace davazi::sdk {

class HandleSub : public platform::Component {
public:
    // Resets the subscription part of the remove-ads word unless an active
    // subscription grants ad removal (no subscriptions are kept yet: nothing to do).
    void checkHasSubContainRemoveAds() {}
};

}  // namespace davazi::sdk
