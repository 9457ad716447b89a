// The SDK's own screens on the UI model: the splash bar, and the no-connection,
// rate, update and purchases-not-supported popups built from their prefabs on
// first use and driven by pressing their buttons by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/GameHelper.h"
#include "foundation/GameRes.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/JavaSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/UI.h"
#include "sdk_hub/PopupNoConnectionCtr.h"
#include "sdk_hub/PopupRateCtl.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"
#include "sdk_hub/SplashLoadingCtr.h"
#include "sdk_hub/UpdateGameController.h"
#include "support/Fixture.h"

using davazi::sdk::GameHelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::SDKManager;
using host::Engine;
using host::sim::Java;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Time;
namespace ui = platform::ui;

namespace {

// Fixture for the popup tests. The pointers are assigned by build, so a test that calls
// Engine::reset must call build again before it uses them.
class SystemPopupsTest : public EngineTest {
protected:
    // The hub with a canvas holding the wait overlay (the popups' parent), a
    // canvas for the update popup and one for the splash bar.
    void build(int splashFlag = 0) {
        davazi::sdk::registerSdkPrefabs();
        canvas = &ui::createCanvas("Canvas", 10)->gameObject();
        overlay = ui::createObject("PopupShowFirstAds", canvas);
        // The overlay stays inactive, yet the popups must show: they are placed beside it under
        // the canvas, not inside it, where an inactive parent would hide them.
        overlay->SetActive(false);
        SDKManager::PopupShowFirstAds = overlay->handle();
        canvasUpdate = &ui::createCanvas("CanvasUpdate", 20)->gameObject();
        canvasUpdate->SetActive(false);
        loading = &ui::createCanvas("CanvasLoading", 30)->gameObject();
        sdk = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
        // The flag and the canvas handles are filled in before Engine::step below, so whatever
        // that first step runs already finds them set.
        sdk->flagShowSplashLoading = splashFlag;
        sdk->CanvasLoading = loading->handle();
        sdk->canvasUpdate = canvasUpdate->handle();
        GameObject::Create("GameHelper")->AddComponent<GameHelper>();
        // Every build subscribes once more. The splash test expects exactly one call per row,
        // which holds only because Engine::reset drops the subscription of the row before.
        SDKManager::CBFinishloadDing.subscribe([this] { ++finished; });
        Engine::step();
    }
    // Compares whole names over the objects of the scene. A result of 1 after a second show proves
    // the popup was reused, 0 that it was destroyed and not just hidden.
    std::size_t count(const std::string& name) {
        std::size_t n = 0;
        for (GameObject* o : platform::Scene::objects()) n += o->name() == name;
        return n;
    }
    // Presses a widget of `root` by name; true when the press reached it.
    static bool press(GameObject* root, const std::string& name) {
        return ui::click(ui::find<ui::Button>(root, name)) == ui::ClickResult::Clicked;
    }
    // Searches the names logged so far, so it tells that an event was logged at some time, not how
    // often or by which press.
    static bool eventLogged(const std::string& name) {
        for (const std::string& n : host::sim::CustomAnalyticsLog::names())
            if (n == name) return true;
        return false;
    }

    SDKManager* sdk = nullptr;
    GameObject* canvas = nullptr;
    GameObject* overlay = nullptr;
    GameObject* canvasUpdate = nullptr;
    GameObject* loading = nullptr;
    // Calls of CBFinishloadDing so far. Engine::reset does not touch this member, so a test with
    // several rows sets it back to 0 itself.
    int finished = 0;
};

}  // namespace

TEST_F(SystemPopupsTest, SplashBarFillsOverItsTimeAndEndsTheSplashOnce) {
    struct Row {
        int seconds;       // "time_splash_scr"
        // Equals the stored seconds for 8 and 5, but a stored 1 still gives a bar of 2 seconds.
        double length;     // how long the bar runs
    };
    for (const Row row : {Row{8, 8.0}, Row{1, 2.0}, Row{5, 5.0}}) {
        SCOPED_TRACE(row.seconds);
        Engine::reset(settings());
        finished = 0;
        // Written after the reset, which clears the stored values, and before build, which starts
        // the bar.
        PlayerPrefs::SetInt("time_splash_scr", row.seconds);
        build(1);
        GameObject* bar = ui::findObject(loading, "PopupSplashLoading");
        ASSERT_NE(bar, nullptr);
        auto* fill = ui::find<ui::Image>(bar, "imgFill");
        auto* text = ui::find<ui::Text>(bar, "txtFill");
        ASSERT_NE(fill, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "0%");
        EXPECT_FALSE(SDKManager::isAllowShowFirstOpen);  // the launch-ad wait is held meanwhile

        // 0.9 at three quarters of the time, then the last tenth in the last quarter.
        Engine::runFor(0.75 * row.length + 0.1);
        // With 8 seconds the time is now 6.1, which is 0.1 into a last quarter of 2 seconds: 0.9 +
        // 0.1 * 0.1 / 2 = 0.905. With 2 seconds the same sum gives 0.92. The tolerance absorbs the
        // size of a frame.
        EXPECT_NEAR(fill->fillAmount(), 0.9f + 0.1f * 0.1f / (0.25f * float(row.length)), 0.01f);
        // The label cuts the fraction off, so 0.905 reads "90%". Taking the expected text from the
        // actual fill keeps the check independent of frame timing.
        EXPECT_EQ(text->text, std::to_string(int(fill->fillAmount() * 100.0f)) + "%");
        // Only the longest bar gets a fixed text: 0.905 lies midway between two percentages, while
        // the 0.92 of the 2-second bar sits on the edge between 91% and 92%.
        if (row.seconds == 8) {
            EXPECT_EQ(text->text, "90%");
        }
        EXPECT_EQ(finished, 0);

        // Brings the total to 0.1 seconds before the end, 7.9 of 8, where the bar must still
        // exist. The next run of 0.2 crosses the end.
        Engine::runFor(0.25 * row.length - 0.2);
        EXPECT_EQ(count("PopupSplashLoading"), 1u);
        EXPECT_EQ(finished, 0);
        Engine::runFor(0.2);
        EXPECT_EQ(count("PopupSplashLoading"), 0u);
        EXPECT_EQ(finished, 1);
        // One more second shows that the end is not reported again once the bar is gone.
        Engine::runFor(1.0);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(SystemPopupsTest, SplashBarStandsStillWhileTheGameIsPaused) {
    PlayerPrefs::SetInt("time_splash_scr", 3);
    build(1);
    auto* fill = ui::find<ui::Image>(loading, "PopupSplashLoading/imgFill");
    ASSERT_NE(fill, nullptr);
    Engine::runFor(1.0);
    const float before = fill->fillAmount();
    Time::setTimeScale(0.0f);
    // Ten seconds is over three times the bar's length, so a bar that ignored the time scale would
    // have finished here.
    Engine::runFor(10.0);
    EXPECT_EQ(fill->fillAmount(), before);
    EXPECT_EQ(finished, 0);
    Time::setTimeScale(1.0f);
    // 1.0 + 2.2 = 3.2 seconds of unpaused time, just over the 3 needed. A bar that started again
    // from zero after the pause would not be finished yet.
    Engine::runFor(2.2);
    EXPECT_EQ(finished, 1);
}

TEST_F(SystemPopupsTest, ConnectionCheckLetsEarlyLaunchesAndLowLevelsPlayOffline) {
    struct Row {
        const char* name;
        bool online;
        int launch;  // this launch's number
        int level;
        const char* title;
        bool ok;
        const char* shownTitle;  // nullptr: no popup
    };
    // Offline play is allowed at launch 3 with level 12, and either a later launch or a higher
    // level is enough to refuse it. The rows put the limits between launches 3 and 10 and between
    // levels 12 and 50, without fixing them exactly.
    const Row rows[] = {
        {"online", true, 30, 80, "No network here", true, nullptr},
        {"offline, third launch, level 12", false, 3, 12, "No network here", true, nullptr},
        {"offline, launch 10", false, 10, 12, "No network here", false, "No network here"},
        {"offline, level 50", false, 3, 50, "No network here", false, "No network here"},
        {"short title", false, 10, 50, "Oops!", false, "Warning!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::reset(settings());
        // Stored one lower because starting the hub in build counts a launch: 9 stored becomes
        // launch 10. The ASSERT after build checks this.
        PlayerPrefs::SetInt("mem_gl_count_play", row.launch - 1);
        GameRes::SetLevel(Level_type::Common, row.level);
        if (!row.online) host::Network::setReachability(platform::NetworkReachability::NotReachable);
        build();
        ASSERT_EQ(PlayerPrefs::GetInt("mem_gl_count_play", 0), row.launch);
        EXPECT_EQ(sdk->checkConnection(row.title, "msg"), row.ok);
        GameObject* popup = ui::findObject(canvas, "PopupNotConnection");
        if (row.shownTitle == nullptr) {
            // Both outcomes are fine when play is allowed: the popup was never built, or it exists
            // but is not visible.
            EXPECT_TRUE(popup == nullptr || !popup->activeInHierarchy());
            continue;
        }
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->activeInHierarchy());
        EXPECT_EQ(ui::find<ui::Text>(popup, "title")->text, row.shownTitle);
        // "msg" has only 3 characters, too short to be shown, so each refused row falls back to
        // the default message.
        EXPECT_EQ(ui::find<ui::Text>(popup, "msgtxt")->text, davazi::sdk::PopupNoConnectionCtr::kDefaultMsg);
    }
}

TEST_F(SystemPopupsTest, NoConnectionAndNotSupportedPopupsAreMadeOnceAndShownAgain) {
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    // Becomes launch 21 in build, late enough for an offline check to be refused whatever the
    // level.
    PlayerPrefs::SetInt("mem_gl_count_play", 20);
    build();
    EXPECT_FALSE(sdk->checkConnection("Connection lost", "Turn on the network to go on"));
    GameObject* popup = ui::findObject(canvas, "PopupNotConnection");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), canvas);
    EXPECT_EQ(ui::find<ui::Text>(popup, "msgtxt")->text, "Turn on the network to go on");
    ASSERT_TRUE(press(popup, "btClose"));
    // Close hides the popup without destroying it, which is why the same pointer can be used again
    // after the second check.
    EXPECT_FALSE(popup->activeSelf());

    EXPECT_FALSE(sdk->checkConnection("Connection lost", ""));
    EXPECT_EQ(count("PopupNotConnection"), 1u);
    EXPECT_TRUE(popup->activeSelf());

    sdk->showNotSupportIAP();
    // Called again while the popup is still open: the second call must find the first one's object
    // and not build another.
    sdk->showNotSupportIAP();
    EXPECT_EQ(count("PopupNotSupportIAP"), 1u);
    GameObject* iap = ui::findObject(canvas, "PopupNotSupportIAP");
    ASSERT_NE(iap, nullptr);
    EXPECT_TRUE(iap->activeSelf());
}

TEST_F(SystemPopupsTest, RateStarsThenRateLogsReviewsAndRetiresThePopup) {
    struct Row {
        int stars;
        bool logged;
        bool review;
    };
    // Without a star, Rate neither logs nor asks for a review; 3 stars are logged only; 4 and 5
    // are logged and also open the review.
    for (const Row row : {Row{0, false, false}, Row{3, true, false}, Row{4, true, true}, Row{5, true, true}}) {
        SCOPED_TRACE(row.stars);
        Engine::reset(settings());
        build();
        ASSERT_TRUE(sdk->showRate());
        GameObject* popup = ui::findObject(canvas, "PopupRate");
        ASSERT_NE(popup, nullptr);
        for (int i = 1; i <= 5; ++i)
            EXPECT_FALSE(ui::findObject(popup, "starOn" + std::to_string(i))->activeSelf());
        if (row.stars > 0) {
            ASSERT_TRUE(press(popup, "star" + std::to_string(row.stars)));
        }
        // Pressing a star lights it and those before it: star3 turns on starOn1 to starOn3 and
        // leaves 4 and 5 off.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(ui::findObject(popup, "starOn" + std::to_string(i))->activeSelf(), i <= row.stars);
        // Cleared just before the press, so the appReview count below covers only what Rate itself
        // calls.
        Java::clearCalls();
        ASSERT_TRUE(press(popup, "Rate"));
        EXPECT_EQ(eventLogged("game_rate_" + std::to_string(row.stars)), row.logged);
        EXPECT_EQ(Java::callsTo("appReview").size(), row.review ? 1u : 0u);
        // Stored on every press of Rate, even with 0 stars, and from then on showRate returns
        // false and leaves the popup hidden.
        EXPECT_EQ(PlayerPrefs::GetInt("is_show_rate", 0), 1);
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_FALSE(sdk->showRate());
        EXPECT_FALSE(popup->activeSelf());
    }
}

TEST_F(SystemPopupsTest, RateCloseLeavesThePopupEligibleWithNoStarsChosen) {
    build();
    ASSERT_TRUE(sdk->showRate());
    GameObject* popup = ui::findObject(canvas, "PopupRate");
    ASSERT_TRUE(press(popup, "star4"));
    ASSERT_TRUE(press(popup, "Close"));
    EXPECT_FALSE(popup->activeSelf());
    // Close leaves the stored flag at 0, so the popup may be offered again.
    EXPECT_EQ(PlayerPrefs::GetInt("is_show_rate", 0), 0);

    ASSERT_TRUE(sdk->showRate());
    EXPECT_EQ(count("PopupRate"), 1u);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(popup->GetComponent<davazi::sdk::PopupRateCtl>()->countStar, 0);
    EXPECT_FALSE(ui::findObject(popup, "starOn4")->activeSelf());
    // The 4 stars picked before closing must not survive: this press comes with no star chosen and
    // so must not log them.
    ASSERT_TRUE(press(popup, "Rate"));
    EXPECT_FALSE(eventLogged("game_rate_4"));
}

TEST_F(SystemPopupsTest, RateIsDueAfterTheListedLevels) {
    build();
    struct Row {
        const char* stored;  // nullptr: the default list
        int level;
        bool due;
    };
    // Entries match as whole numbers: level 1 is not found in "2,10", nor 5 in "15". Empty entries
    // are skipped, so ",5" still holds 5 and an empty list does not match level 0.
    const Row rows[] = {
        {nullptr, 2, true}, {nullptr, 10, true}, {nullptr, 40, true}, {nullptr, 3, false}, {nullptr, 1, false},
        {"2,10", 10, true}, {"2,10", 2, true},   {"2,10", 1, false},  {"2,10", 0, false},  {"", 2, false},
        {"", 0, false},     {",5", 5, true},     {"15", 5, false},    {"-1,", -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stored ? row.stored : "(default)") + " / " + std::to_string(row.level));
        // A missing key and an empty string differ: without the key the default list applies,
        // while "" means no level is due. The hub is built once, so isShowRate must read the value
        // on each call.
        if (row.stored)
            PlayerPrefs::SetString("mem_lv_showrate", row.stored);
        else
            PlayerPrefs::DeleteKey("mem_lv_showrate");
        EXPECT_EQ(sdk->isShowRate(row.level), row.due);
    }
}

TEST_F(SystemPopupsTest, UpdatePopupOptionalOrForced) {
    build();
    // An older version changes nothing.
    sdk->showUpdate(5, 1, "com.velmora.tandrel", "", "A new version!", "Fixes and levels");
    GameObject* popup = ui::findObject(canvasUpdate, "PopupUpdate");
    ASSERT_NE(popup, nullptr);
    // The call builds the popup even when there is nothing to offer, but it stays out of sight.
    EXPECT_FALSE(popup->activeInHierarchy());
    // "A new version!" is long enough to be accepted, so the unchanged title shows that the call
    // set no texts at all.
    EXPECT_EQ(ui::find<ui::Text>(popup, "txtTitle")->text, "New version");

    // Optional: a close button; Update closes the popup and opens the store page.
    sdk->showUpdate(6, 1, "com.velmora.tandrel", "", "Hi", "Fixes and levels");
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_EQ(ui::find<ui::Text>(popup, "txtTitle")->text, "New version");  // 3 characters or fewer: kept
    EXPECT_EQ(ui::find<ui::Text>(popup, "txtDes")->text, "Fixes and levels");
    EXPECT_TRUE(ui::findObject(popup, "btClose")->activeSelf());
    ASSERT_TRUE(press(popup, "btUpdate"));
    EXPECT_FALSE(popup->activeSelf());
    ASSERT_EQ(host::Urls::opened().size(), 1u);
    EXPECT_EQ(host::Urls::opened().back(), "market://details?id=com.velmora.tandrel");

    // Forced: no close button, Update leaves it on screen, the direct link wins.
    sdk->showUpdate(7, 2, "com.velmora.tandrel", "https://get.velmora.example/tandrel", "Update now", "Required");
    EXPECT_EQ(count("PopupUpdate"), 1u);
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_FALSE(ui::findObject(popup, "btClose")->activeSelf());
    ASSERT_TRUE(press(popup, "btUpdate"));
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_EQ(host::Urls::opened().back(), "https://get.velmora.example/tandrel");

    // A link of fewer than 4 characters falls back to the store page; Close hides popup and parent.
    sdk->showUpdate(6, 1, "com.other.game", "x:/", "", "");
    // An empty title keeps what the popup already shows, here the text of the forced call before,
    // not the prefab's "New version".
    EXPECT_EQ(ui::find<ui::Text>(popup, "txtTitle")->text, "Update now");
    ASSERT_TRUE(press(popup, "btUpdate"));
    EXPECT_EQ(host::Urls::opened().back(), "market://details?id=com.other.game");
    // Shown again first, because the Update press above closed the optional popup and its Close
    // button could not be pressed.
    sdk->showUpdate(6, 1, "com.other.game", "", "", "");
    ASSERT_TRUE(press(popup, "btClose"));
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(canvasUpdate->activeSelf());
}

// Texts are measured in characters, not bytes: Vietnamese and Russian texts
// take two or three bytes for many characters.
TEST_F(SystemPopupsTest, TextLengthRulesCountCharactersOfNonAsciiTexts) {
    host::Network::setReachability(platform::NetworkReachability::NotReachable);
    PlayerPrefs::SetInt("mem_gl_count_play", 20);
    build();
    using Ctr = davazi::sdk::PopupNoConnectionCtr;
    struct NoConnectionCase {
        const char* title;
        const char* msg;
        std::string shownTitle;
        std::string shownMsg;
    };
    // Titles and messages of 5 characters or fewer are replaced, each on its own: the last row
    // loses its title but keeps its message. A count of bytes would keep all of them, since even
    // the shortest takes 7.
    const NoConnectionCase noConnection[] = {
        // "Chú ý" is 5 characters in 7 bytes, "Lỗi ạ" 5 characters in 9.
        {"Ch\xC3\xBA \xC3\xBD", "L\xE1\xBB\x97i \xE1\xBA\xA1", Ctr::kDefaultTitle, Ctr::kDefaultMsg},
        // "Cảnh báo" (8 characters) and "Mất mạng" (8) are kept.
        {"C\xE1\xBA\xA3nh b\xC3\xA1o", "M\xE1\xBA\xA5t m\xE1\xBA\xA1ng", "C\xE1\xBA\xA3nh b\xC3\xA1o",
         "M\xE1\xBA\xA5t m\xE1\xBA\xA1ng"},
        // "Ошибк" is 5 characters in 10 bytes; "Ошибка" 6.
        {"\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA", "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",
         Ctr::kDefaultTitle, "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"},
    };
    for (const auto& c : noConnection) {
        SCOPED_TRACE(c.title);
        EXPECT_FALSE(sdk->checkConnection(c.title, c.msg));
        GameObject* popup = ui::findObject(canvas, "PopupNotConnection");
        ASSERT_NE(popup, nullptr);
        // The popup is reused between rows, so the last row also proves that a short title brings
        // the default back instead of leaving the previous row's title.
        EXPECT_EQ(ui::find<ui::Text>(popup, "title")->text, c.shownTitle);
        EXPECT_EQ(ui::find<ui::Text>(popup, "msgtxt")->text, c.shownMsg);
    }

    // The update popup keeps its own texts for 3 characters or fewer and opens
    // a link of at least 4 characters.
    GameObject* popup = nullptr;
    struct UpdateCase {
        const char* title;
        const char* link;
        std::string shownTitle;
        std::string opened;
    };
    // Both short texts take 5 bytes, so a byte count would wrongly accept them. When editing, note
    // that a \x escape swallows every hex digit after it: a following letter from a to f needs a
    // split literal.
    const UpdateCase update[] = {
        // "Mới" is 3 characters in 5 bytes; "ở:/" 3 characters in 5 bytes.
        {"M\xE1\xBB\x9Bi", "\xE1\xBB\x9F:/", "New version", "market://details?id=com.velmora.tandrel"},
        // "Mới!" is 4 characters.
        {"M\xE1\xBB\x9Bi!", "\xE1\xBB\x9F://", "M\xE1\xBB\x9Bi!", "\xE1\xBB\x9F://"},
    };
    for (const auto& c : update) {
        SCOPED_TRACE(c.title);
        // A fresh popup for each row is needed because a short title keeps the text already there,
        // which could be the one from another row.
        Engine::reset(settings());
        build();
        sdk->showUpdate(6, 1, "com.velmora.tandrel", c.link, c.title, "");
        popup = ui::findObject(canvasUpdate, "PopupUpdate");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(ui::find<ui::Text>(popup, "txtTitle")->text, c.shownTitle);
        ASSERT_TRUE(press(popup, "btUpdate"));
        // Stops the test before back() is called on an empty list, which is undefined.
        ASSERT_FALSE(host::Urls::opened().empty());
        EXPECT_EQ(host::Urls::opened().back(), c.opened);
    }
}

TEST_F(SystemPopupsTest, OnATabletShapedScreenThePopupPanelIsDrawnSmaller) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        host::Settings s = settings();
        // 1536 by 2048 is a 3:4 portrait shape. The safe area is set to the full screen so that it
        // agrees with the new size.
        if (tablet) {
            s.screenWidth = 1536;
            s.screenHeight = 2048;
            s.safeArea = {0, 0, 1536, 2048};
        }
        // The screen settings go in before build, so the popup is created on a screen that already
        // has its final shape.
        Engine::reset(s);
        build();
        ASSERT_TRUE(sdk->showRate());
        // The scale is on the Panel child, so the lookup goes by path below the popup's root.
        GameObject* panel = ui::findObject(canvas, "PopupRate/Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_FLOAT_EQ(panel->transform().localScale().x, tablet ? 0.9f : 1.0f);
    }
}
