#pragma once
// The house-ad popup of the popup framework: it downloads its ad image itself,
// shows its close control 3 s after set-up (when asked to), and opens its link
// when the ad is tapped.
#include <cstdint>
#include <string>

#include "foundation/SingletonPopup.h"
#include "platform/Routine.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class MyOpenAdsStaticCtrl : public GamePlugins::SingletonPopup<MyOpenAdsStaticCtrl> {
public:
    static constexpr float kCloseDelaySeconds = 3.0f;

    bool isClose = true;  // a tap on the ad also closes the popup
    platform::Handle<platform::GameObject> btCclose;
    platform::Handle<platform::ui::Image> imgBg;
    std::string _link;

    void initAds(bool close, const std::string& imgurl, const std::string& linkstore);
    void onClickAds();

private:
    platform::Routine showClose();
    std::uint64_t setup_ = 0;
};

}  // namespace davazi::sdk
