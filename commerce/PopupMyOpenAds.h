#pragma once
// A house ad shown full-screen: its close control responds 3 s after the popup
// becomes visible; a tap on the ad opens the game's address or store page.
#include <functional>
#include <memory>

#include "commerce/MyOpenAdsOb.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class PopupMyOpenAds : public platform::Component {
public:
    static constexpr float kCloseDelaySeconds = 3.0f;

    std::shared_ptr<MyOpenAdsOb> myads;
    platform::Handle<platform::ui::Button> btClose;
    platform::Handle<platform::ui::Image> imgCircle;
    platform::Handle<platform::ui::Image> imgTick;
    platform::Handle<platform::ui::Image> imgContent;
    // Told 1 when the popup becomes visible and 2 (once per initAds) when it stops being visible.
    std::function<void(int)> _cbShow;

    void initAds(std::shared_ptr<MyOpenAdsOb> ad, std::function<void(int)> cbShow);
    void onclickAds();
    void onClickClose();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Routine enableClose();
    void tellHidden();
};

}  // namespace davazi::sdk
