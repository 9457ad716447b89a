// The house-ad record's text form and the two house-ad popups: the close control
// 3 s after showing, the show callback, and the address a tap opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commerce/MyOpenAdsOb.h"
#include "commerce/MyOpenAdsStaticCtrl.h"
#include "commerce/PopupMyOpenAds.h"
#include "foundation/ImageLoader.h"
#include "foundation/PopupManager.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "foundation/PopupPrefabs.h"
#include "foundation/ScreenPrefabs.h"
#include "platform/UI.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::MyOpenAdsOb;
using davazi::sdk::MyOpenAdsStaticCtrl;
using davazi::sdk::PopupMyOpenAds;
using host::Engine;
using platform::GameObject;
namespace ui = platform::ui;

// Checks the house-ad record's text form and then the two popups that show an ad, by running
// simulated time and reading which addresses the host opened. The popups get their ad through
// initAds, and PopupMyOpenAds gets it before its object is switched on, because showing starts the
// close wait and calls the callback. The recorder notes each callback value together with the
// number of addresses opened by then, which lets a test prove the order of hiding, telling and
// opening. Opened addresses add up over a test, so checks compare with a count taken beforehand.
TEST(MyOpenAdsOb, TextFormReadsBack) {
    MyOpenAdsOb ad;
    ad.idOb = 12;
    ad.linkAds = "https://x.test/a";
    // An empty gameId is left out of the text altogether, not written as an empty field.
    EXPECT_EQ(ad.ToString(), "id:12,link:https://x.test/a");
    MyOpenAdsOb back;
    ASSERT_TRUE(back.fromString(ad.ToString()));
    EXPECT_EQ(back.idOb, 12);
    EXPECT_EQ(back.linkAds, "https://x.test/a");
    EXPECT_EQ(back.gameId, "");

    ad.gameId = "com.maker.game";
    // The unknown "other" field is skipped without failing the whole text.
    ASSERT_TRUE(back.fromString(ad.ToString() + ",other:1"));
    EXPECT_EQ(back.gameId, "com.maker.game");

    MyOpenAdsOb none;
    EXPECT_FALSE(none.fromString("id:1,link:"));  // 10 characters
    // This text is long enough, but "x" is not a number. The refusal leaves idOb at 0.
    EXPECT_FALSE(none.fromString("id:x,link:abcdef"));
    EXPECT_EQ(none.idOb, 0);
}

class HouseAdsTest : public EngineTest {
protected:
    // A popup object with a close button and an ad image, switched off.
    PopupMyOpenAds* makePopup() {
        GameObject* o = GameObject::Create("PopupMyOpenAds");
        // Switched off before the component is added, so nothing is shown until the test has set
        // the button, the image and the ad and then activates the object.
        o->SetActive(false);
        auto* p = o->AddComponent<PopupMyOpenAds>();
        p->btClose = GameObject::Create("close", o)->AddComponent<ui::Button>()->handle<ui::Button>();
        p->imgContent = GameObject::Create("content", o)->AddComponent<ui::Image>()->handle<ui::Image>();
        return p;
    }
    std::vector<int> heard;
    // Grows in step with heard: the same index in both describes the same call.
    std::vector<std::size_t> urlsWhenHeard;
    std::function<void(int)> recorder() {
        return [this](int s) {
            heard.push_back(s);
            urlsWhenHeard.push_back(host::Urls::opened().size());
        };
    }
};

TEST_F(HouseAdsTest, CloseControlRespondsThreeSecondsAfterEachShowing) {
    PopupMyOpenAds* p = makePopup();
    auto ad = std::make_shared<MyOpenAdsOb>();
    // Width and height differ so that a sprite with swapped sides would fail the rect check.
    ad->texture = std::make_shared<platform::Texture2D>(4, 8);
    p->initAds(ad, recorder());
    ASSERT_TRUE(p->imgContent->sprite);
    EXPECT_EQ(p->imgContent->sprite->rect, (platform::Rect{0, 0, 4, 8}));
    // The first round leaves the button responding, so the second proves that each showing
    // disables it again and restarts the wait.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        p->gameObject().SetActive(true);
        Engine::step();
        EXPECT_FALSE(p->btClose->interactable);
        // 2.9 s and then 0.2 s more put one check on each side of the 3 s limit.
        Engine::runFor(2.9);
        EXPECT_FALSE(p->btClose->interactable);
        Engine::runFor(0.2);
        EXPECT_TRUE(p->btClose->interactable);
        p->onClickClose();
        EXPECT_FALSE(p->gameObject().activeSelf());
    }
    // The callback hears 2 once and is then let go: the second showing tells nobody.
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST_F(HouseAdsTest, TapHidesFirstThenOpensTheGamesPage) {
    struct Case {
        std::string gameId;
        std::string opened;  // empty: nothing opened
    };
    // A full https address opens as it is and a plain package id becomes a store address.
    // "httpx:steal" only begins like a web address, and "&x=1" would add a parameter to the store
    // address, so both are refused.
    const std::vector<Case> cases = {
        {"https://maker.test/game", "https://maker.test/game"},
        {"com.maker.game", "market://details?id=com.maker.game"},
        {"httpx:steal", ""},
        {"com.maker.game&x=1", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameId);
        heard.clear();
        urlsWhenHeard.clear();
        PopupMyOpenAds* p = makePopup();
        auto ad = std::make_shared<MyOpenAdsOb>();
        ad->gameId = c.gameId;
        // A different address from gameId, to show that the tap does not use linkAds, even when
        // gameId is empty.
        ad->linkAds = "https://not.used";
        p->initAds(ad, recorder());
        p->gameObject().SetActive(true);
        Engine::step();
        const std::size_t before = host::Urls::opened().size();
        p->onclickAds();
        EXPECT_FALSE(p->gameObject().activeSelf());
        ASSERT_EQ(heard, (std::vector<int>{1, 2}));
        EXPECT_EQ(urlsWhenHeard.back(), before);  // told before anything opened
        if (c.opened.empty()) {
            EXPECT_EQ(host::Urls::opened().size(), before);
        } else {
            ASSERT_EQ(host::Urls::opened().size(), before + 1);
            EXPECT_EQ(host::Urls::opened().back(), c.opened);
        }
        GameObject::Destroy(&p->gameObject());
        Engine::step();
        // Destroying the popup after it has closed must not call the callback again.
        EXPECT_EQ(heard.size(), 2u);
    }
}

class StaticHouseAdTest : public HouseAdsTest {
protected:
    void SetUp() override {
        HouseAdsTest::SetUp();
        // The prefabs are registered before PopupManager::Instance() is asked for, since its
        // parent object carries the popup made below.
        GamePlugins::registerPopupPrefabs();
        GamePlugins::registerScreenPrefabs();
        Engine::step();
        GameObject* o = ui::createObject("MyOpenAdsStaticCtrl", GamePlugins::PopupManager::Instance()->parent.get());
        o->SetActive(false);
        o->AddComponent<ui::Image>();
        popup = o->AddComponent<MyOpenAdsStaticCtrl>();
        GameObject* close = ui::createObject("close", o);
        popup->btCclose = close->handle();
        popup->imgBg = o->AddComponent<ui::Image>()->handle<ui::Image>();
        popup->Show();
        // Lets the showing finish before a test calls initAds.
        Engine::runFor(1.0);
    }
    MyOpenAdsStaticCtrl* popup = nullptr;
};

TEST_F(StaticHouseAdTest, CloseControlAppearsAfterThreeSecondsOnlyWhenAsked) {
    popup->initAds(true, "", "https://maker.test/a");
    EXPECT_FALSE(popup->btCclose->activeSelf());
    // A second had already passed since Show(), so by now 3.9 s have gone by. The control is still
    // hidden because the wait counts from initAds.
    Engine::runFor(2.9);
    EXPECT_FALSE(popup->btCclose->activeSelf());
    Engine::runFor(0.2);
    EXPECT_TRUE(popup->btCclose->activeSelf());

    // The control is visible from the first part, so this call must hide it again as well as start
    // no new wait.
    popup->initAds(false, "", "https://maker.test/a");
    Engine::runFor(5);
    EXPECT_FALSE(popup->btCclose->activeSelf());
}

TEST_F(StaticHouseAdTest, TapClosesAndOpensOnlyASafeLink) {
    const std::size_t before = host::Urls::opened().size();
    // With isClose false the tap does not close the popup, and the refused link does not close it
    // either.
    popup->isClose = false;
    popup->initAds(false, "", "intent://evil#Intent;end");
    popup->onClickAds();
    EXPECT_EQ(host::Urls::opened().size(), before);
    EXPECT_TRUE(host::LogCapture::contains("house ad link refused"));
    EXPECT_TRUE(popup->gameObject().activeSelf());

    popup->isClose = true;
    popup->initAds(false, "", "https://maker.test/a");
    // Closing may destroy the popup, which would leave the raw pointer dangling. The handle can be
    // tested afterwards, and the last check accepts either a destroyed or an inactive popup.
    const auto held = popup->handle<MyOpenAdsStaticCtrl>();
    popup->onClickAds();
    ASSERT_EQ(host::Urls::opened().size(), before + 1);
    EXPECT_EQ(host::Urls::opened().back(), "https://maker.test/a");
    Engine::runFor(2);
    EXPECT_TRUE(!held || !held->gameObject().activeInHierarchy());
}

}  // namespace
