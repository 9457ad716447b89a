/*
 * Keeps the chosen count and the visible star images in step through onclickStar, which OnEnable
 * calls with 0 so that an earlier choice does not carry over.
 */
#include "sdk_hub/PopupRateCtl.h"

#include <string>

#include "foundation/GameHelper.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

void PopupRateCtl::Awake() {
    const std::array<platform::Handle<platform::ui::Button>*, 5> buttons{&star1, &star2, &star3, &star4, &star5};
    // The index is captured by value, so the third button keeps passing 3 after the loop ends.
    for (int i = 0; i < 5; ++i)
        if (auto* b = buttons[i]->get()) b->onClick.AddListener([this, i] { onclickStar(i + 1); });
    if (auto* b = Rate.get()) b->onClick.AddListener([this] { onClickRate(); });
    if (auto* b = Close.get()) b->onClick.AddListener([this] { onClose(); });
}

void PopupRateCtl::OnEnable() { onclickStar(0); }

void PopupRateCtl::onclickStar(int count) {
    countStar = count;
    // A count of 3 shows images 0 to 2 and hides 3 and 4.
    for (int i = 0; i < 5; ++i)
        if (auto* img = stars[i].get()) img->gameObject().SetActive(count > i);
}

void PopupRateCtl::onClickRate() {
    if (countStar > 0) {
        FIRhelper::logEvent("game_rate_" + std::to_string(countStar));
        if (countStar > 3 && GameHelper::Instance) GameHelper::Instance->rate();
    }
    platform::PlayerPrefs::SetInt("is_show_rate", 1);
    gameObject().SetActive(false);
}

void PopupRateCtl::onClose() { gameObject().SetActive(false); }

}  // namespace davazi::sdk
