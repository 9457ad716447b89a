#pragma once
// Result codes of ad requests and the callbacks that carry them.
#include <cstdint>
#include <functional>

namespace davazi::sdk {

enum class AD_State : std::int32_t {
    AD_NONE = 0,
    AD_LOAD_FAIL = 1,
    AD_LOAD_OK = 2,
    AD_LOAD_OK_WAIT = 3,
    AD_SHOW_FAIL = 4,
    AD_SHOW = 5,
    AD_SHOW_MISS_CB = 6,
    AD_REWARD_FAIL = 7,
    AD_REWARD_OK = 8,
    AD_CLOSE = 9,
};

// One outcome of an ad request; may be empty (nobody is told). Copies share the target.
using AdCallBack = std::function<void(AD_State)>;
using AdBnCallBack = std::function<void(AD_State state, int w, int h)>;
// The loading overlay's answer: 1 an interstitial became ready, 0 it gave up.
using onSHowPgr = std::function<void(int state)>;

enum class AD_BANNER_POS : std::int32_t { TOP = 0, BOTTOM = 1, CENTER = 2, TOPDOWN = 3 };

enum class App_Open_ad_Orien : std::int32_t { Orien_Portraid = 0, Orien_Landscape = 1 };

enum class AD_TYPE : std::int32_t { TYPE_ADMODE = 0, TYPE_FB = 1, TYPE_IRON = 2, TYPE_UNITY = 3, TYPE_START = 4 };

enum class ADJUST_ADS_event : std::int32_t { Event_ShowFUll = 0, Event_ShowGift = 1 };

}  // namespace davazi::sdk
