// The settings popup: the stored switches it shows, sound and vibration
// switched and stored, the rectangle banner while it is open, and the rate
// button that closes it and opens the SDK's rate popup.
#include "game/core/screens/SettingCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetScene.h"
#include "app/standins/ScriptedNetwork.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/screens/ScreenWidgets.h"
#include "host/Host.h"
#include "platform/ui/Graphic.h"
#include "sdk_hub/PopupRateCtl.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"
#include "support/AdsHubScene.h"

namespace {

using davazi::sdk::PlayerPrefsUtil;
using host::Engine;
using platform::ui::Button;

// Brings the ad hub to its ready state before the popup is built, so the banner calls made by the
// popup reach scripted network 0, where they can be counted.
class SettingCtrlTest : public widgetscene::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        davazi::sdk::registerSdkPrefabs();  // the rate popup's resource
        ads.build({.networks = {0}});
        ads.start();
        Engine::runFor(7.1);  // the networks count as ready
        ASSERT_TRUE(ads.hub->isInitSuc);
        ctrl = Tovu::BuildSettingsPopup(canvas);
    }
    // Shows the popup and runs the frame in which its buttons are bound.
    void show() {
        ctrl->Show();
        Engine::step();
    }
    bool open() const { return ctrl->gameObject().activeInHierarchy(); }
    const platform::Sprite* icon(const platform::Handle<Button>& b) const {
        // The icon is found by position, as the button's third child. Adding or reordering
        // children in the built popup moves it and breaks these tests.
        return b.get()->gameObject().children()[2]->GetComponent<platform::ui::Image>()->sprite.get();
    }
    std::string iconName(const platform::Handle<Button>& b) const {
        // Sprites are compared by identity with the popup's own pair. An icon that is neither of
        // them gives "none", which matches no expected value.
        const auto* s = icon(b);
        return s == ctrl->onSprite.get() ? "on" : s == ctrl->offSprite.get() ? "off" : "none";
    }
    testsupport::AdsHubScene ads;
    SettingCtrl* ctrl = nullptr;
};

TEST_F(SettingCtrlTest, ShowReadsTheStoredSwitchesAfreshAndShowsTheBanner) {
    struct Case {
        int music, vibrate;
        const char* musicIcon;
        const char* vibrateIcon;
    };
    // Only a stored 1 shows as on; 2, 0 and -1 all show as off. The sound and vibration values
    // differ in three of the cases, so a swapped pair of icons would be noticed.
    const Case cases[] = {{1, 1, "on", "on"}, {0, 1, "off", "on"}, {2, 0, "off", "off"}, {1, -1, "on", "off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.vibrate));
        PlayerPrefsUtil::MusicSetting(c.music);
        PlayerPrefsUtil::VibrationSetting(c.vibrate);
        show();
        EXPECT_TRUE(open());
        EXPECT_EQ(iconName(ctrl->audioButton), c.musicIcon);
        EXPECT_EQ(iconName(ctrl->vibrationButton), c.vibrateIcon);
        // Hidden again so that the next case opens the popup anew and has to read the changed
        // settings.
        ctrl->gameObject().SetActive(false);
    }
    EXPECT_EQ(ads.net(0).placementsOf("showRectBanner").front(), "rect_setting");
}

TEST_F(SettingCtrlTest, TheSoundSwitchStoresStopsTheTrackAndRestartsTheMenuMusic) {
    // The battle track plays first, so finding music_menu after the second press proves a fresh
    // start and not a resumed track.
    audio->Play("music_battle", true);
    show();
    press(ctrl->audioButton.get());
    EXPECT_EQ(PlayerPrefsUtil::MusicSetting(), 0);
    EXPECT_EQ(iconName(ctrl->audioButton), "off");
    EXPECT_FALSE(music->isPlaying());  // stopped at once
    Engine::step();
    EXPECT_TRUE(effectNames().empty());  // the click is not heard with sound off

    Engine::runFor(0.5);
    press(ctrl->audioButton.get());
    EXPECT_EQ(PlayerPrefsUtil::MusicSetting(), 1);
    EXPECT_EQ(iconName(ctrl->audioButton), "on");
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip->name, "music_menu");
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->time(), 0);  // from its beginning
    Engine::step();
    // Two presses were made but one click is recorded: the press that turned sound off stayed
    // silent, the one that turned it on was heard.
    EXPECT_EQ(effectNames(), std::vector<std::string>{"button_click"});
}

TEST_F(SettingCtrlTest, TheVibrationSwitchFlipsAndStoresTheSetting) {
    show();
    // The setting is 1 at this point, so the first press stores 0 and the second brings back 1.
    press(ctrl->vibrationButton.get());
    EXPECT_EQ(PlayerPrefsUtil::VibrationSetting(), 0);
    EXPECT_EQ(iconName(ctrl->vibrationButton), "off");
    press(ctrl->vibrationButton.get());
    EXPECT_EQ(PlayerPrefsUtil::VibrationSetting(), 1);
    EXPECT_EQ(iconName(ctrl->vibrationButton), "on");
    EXPECT_EQ(PlayerPrefsUtil::MusicSetting(), 1);  // the sound untouched
    Engine::step();
    // Sound stayed on the whole time, so both presses are heard.
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"button_click", "button_click"}));
}

TEST_F(SettingCtrlTest, CloseHidesThePopupAndBannerAndRateOpensTheRatePopupToo) {
    show();
    // The network's call count keeps growing, so the test compares it with a value taken just
    // before the press. It asks for an increase, not for an exact number of hide calls.
    const int hidesBefore = ads.net(0).count("hideRectBanner");
    press(ctrl->closeButton.get());
    EXPECT_FALSE(open());
    EXPECT_GT(ads.net(0).count("hideRectBanner"), hidesBefore);
    // Closing alone must leave the rate popup absent; this also makes the last check of the test
    // mean that the rate button opened it.
    EXPECT_FALSE(ads.sdk->ratePopControl.get());

    show();
    // A new starting count is taken, since the hides from the first close would otherwise satisfy
    // the check below.
    const int hidesAfterClose = ads.net(0).count("hideRectBanner");
    press(ctrl->rattingButton.get());
    EXPECT_FALSE(open());
    EXPECT_GT(ads.net(0).count("hideRectBanner"), hidesAfterClose);
    EXPECT_TRUE(ads.sdk->ratePopControl.get());
}

}  // namespace
