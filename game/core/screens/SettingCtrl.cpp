/*
 * Runs the settings popup over the stored music and vibration preferences. Show loads them into
 * two flags and draws the icons; each switch then flips its flag, saves it and redraws. Closing
 * hides the banner that Show requested along with the popup, so both exits go through
 * CloseOnClick.
 */
#include "game/core/screens/SettingCtrl.h"

#include "ads/orchestration/AdsHelper.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/audio/AudioManager.h"
#include "platform/ui/Graphic.h"
#include "sdk_hub/SDKManager.h"

using davazi::sdk::AD_BANNER_POS;
using davazi::sdk::AdsHelper;
using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::SDKManager;

namespace {

// Zero-based, so the third child of a switch.
constexpr int kIconChild = 2;

void click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("button_click", 1.0f, 0.0f);
}

}  // namespace

void SettingCtrl::Start() {
    if (bound_) return;
    bound_ = true;
    auto self = handle<SettingCtrl>();
    auto bind = [&self](const platform::Handle<platform::ui::Button>& button, void (SettingCtrl::*fn)()) {
        // The inner lambda copies self and fn, because the listener outlives Start and its locals.
        if (auto* b = button.get()) b->onClick.AddListener([self, fn] {
                if (SettingCtrl* s = self.get()) (s->*fn)();
            });
    };
    bind(audioButton, &SettingCtrl::SettingMusic);
    bind(vibrationButton, &SettingCtrl::SettingVibration);
    bind(closeButton, &SettingCtrl::CloseOnClick);
    bind(rattingButton, &SettingCtrl::Ratting);
}

void SettingCtrl::setIcon(platform::ui::Button* button, bool on) {
    if (!button) return;
    const auto& children = button->gameObject().children();
    // A button with fewer than three children is left alone instead of being indexed out of range.
    if (children.size() <= std::size_t(kIconChild)) return;
    if (auto* icon = children[kIconChild]->GetComponent<platform::ui::Image>()) icon->sprite = on ? onSprite : offSprite;
}

void SettingCtrl::Show() {
    // Read afresh at each opening; only a stored 1 means on, any other value counts as off.
    isTurnMusicOn = PlayerPrefsUtil::MusicSetting() == 1;
    isTurnVibrationOn = PlayerPrefsUtil::VibrationSetting() == 1;
    gameObject().SetActive(true);
    if (AdsHelper* ads = AdsHelper::Instance) ads->showBannerRect("rect_setting", AD_BANNER_POS::TOP, 1.2f, 0, 0, 1);
    setIcon(audioButton.get(), isTurnMusicOn);
    setIcon(vibrationButton.get(), isTurnVibrationOn);
}

void SettingCtrl::SettingMusic() {
    isTurnMusicOn = !isTurnMusicOn;
    // Saved before the audio manager is checked, so the choice and its icon hold even without one.
    PlayerPrefsUtil::MusicSetting(isTurnMusicOn ? 1 : 0);
    click();
    setIcon(audioButton.get(), isTurnMusicOn);
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    if (isTurnMusicOn)
        audio->Play("music_menu", true);
    else
        audio->Stop();
}

void SettingCtrl::SettingVibration() {
    click();
    isTurnVibrationOn = !isTurnVibrationOn;
    PlayerPrefsUtil::VibrationSetting(isTurnVibrationOn ? 1 : 0);
    setIcon(vibrationButton.get(), isTurnVibrationOn);
}

void SettingCtrl::CloseOnClick() {
    if (AdsHelper* ads = AdsHelper::Instance) ads->hideBannerRect();
    click();
    gameObject().SetActive(false);
}

void SettingCtrl::Ratting() {
    // Closes first, so neither the popup nor its banner remains when the rating request is made.
    CloseOnClick();
    if (SDKManager* sdk = SDKManager::Instance) sdk->showRate();
}
