#pragma once
// The five-star rate popup. Rate with four or five stars asks for the store's
// in-app review; any press of Rate keeps the popup from coming again
// ("is_show_rate" = 1). Close leaves it eligible.
#include <array>

#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class PopupRateCtl : public platform::Component {
public:
    // The star images, index 0 to 4 (set by the resource).
    std::array<platform::Handle<platform::ui::Image>, 5> stars;
    // Stars chosen.
    int countStar = 0;
    platform::Handle<platform::ui::Button> star1, star2, star3, star4, star5;
    platform::Handle<platform::ui::Button> Rate;
    platform::Handle<platform::ui::Button> Close;

    // Binds the buttons.
    void Awake() override;
    // No star chosen, every star image hidden.
    void OnEnable() override;

    void onclickStar(int count);
    void onClickRate();
    void onClose();
};

}  // namespace davazi::sdk
