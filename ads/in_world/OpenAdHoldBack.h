#pragma once
// The open-ad hold-back of the adapters that follow taps on billboards: an
// accepted tap forbids the app-open ad until the user is back from the
// advertiser's link (or, when the app is never left, for kHoldSeconds).
//
// The routines run on the adapter that owns the flags, in scaled game time;
// they end with it, and do nothing when the platform facade is gone.
#include <string>

#include "platform/Scene.h"

namespace davazi::sdk {

struct OpenAdHoldBack {
    static constexpr const char* kClickMaskKey = "cf_adcanvas_click";
    static constexpr int kClickMaskDefault = 255;
    // Bits of the click mask that gate the hold-back.
    static constexpr int kBitGadsme = 0x01;
    static constexpr int kBitOthers = 0x10;
    static constexpr float kHoldSeconds = 3.5f;
    static constexpr float kAfterReturnSeconds = 0.35f;

    // Logs `eventName`; then, when the click mask has `maskBit` and the
    // platform facade exists, starts holding: stateClick 1, clicking true,
    // app-open ads forbidden, and the kHoldSeconds release routine on `owner`.
    // True when the hold-back started.
    static bool onClick(platform::Component& owner, const std::string& eventName, int maskBit, bool& clicking,
                        int& stateClick);
    // The app went to the background (`paused` true) or came back (false).
    static void onPause(platform::Component& owner, bool paused, bool& clicking, int& stateClick);
};

}  // namespace davazi::sdk
