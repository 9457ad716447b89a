#pragma once
// A screen that counts the input hand-overs it receives.
#include "foundation/BaseScreen.h"

template <typename Base = GamePlugins::BaseScreen>
class Counted : public Base {
public:
    int enabled = 0;
    int disabled = 0;
    void onEnableControl() override {
        Base::onEnableControl();
        ++enabled;
    }
    void onDisableControl() override {
        Base::onDisableControl();
        ++disabled;
    }
    using Base::Destroy;  // tests end a removal themselves
};
