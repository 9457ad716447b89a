// The cross-promotion list as the widgets use it: the promoted game and its
// rotation, clicked games stepping back, the list selection, icon downloads ahead
// and a click with the link it opens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "commerce/PromoGameOb.h"
#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/sim/FirebaseSim.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "sdk_hub/AppsFlyerHelperScript.h"
#include "sdk_hub/FIRhelper.h"
#include "tests/commerce/PromoTestSupport.h"
#include "tests/foundation/DownloadTestSupport.h"

namespace {

using davazi::sdk::FIRhelper;
using davazi::sdk::ImageLoader;
using davazi::sdk::PromoGameOb;
using host::Engine;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fs = std::filesystem;

// Drives the promotion queries of the fixture's FIRhelper over lists stored as JSON text in
// PlayerPrefs, and compares the packages they choose. storeList writes the list, click adds to the
// click record, and current, next and will read back the pick and the stored preference. Steps
// within a test share those preferences and the held gamePromoCurr, so a case that needs a new
// pick from getGamePromo resets the held game first. Icon downloads go to a local server, while
// opened links and click reports are read from the simulated host.
struct G {
    std::string pkg;
    std::string icon = "";
    std::string link = "";
};

// Stores the promotion list of these games.
void storeList(const std::vector<G>& games) {
    // The package id is the only field that differs between most test games, so name and appid are
    // built from it: "game.aaa" becomes "Ngame.aaa" and "id.game.aaa". The click test expects that
    // appid in its report.
    nlohmann::ordered_json doc;
    doc["games"] = nlohmann::ordered_json::array();
    for (const auto& g : games)
        doc["games"].push_back({{"name", "N" + g.pkg}, {"pkg", g.pkg}, {"appid", "id." + g.pkg},
                                {"icon", g.icon}, {"link", g.link}, {"des", "d"}});
    PlayerPrefs::SetString("cf_game_promo", doc.dump());
}

std::vector<std::string> pkgs(const std::vector<std::shared_ptr<PromoGameOb>>& games) {
    std::vector<std::string> out;
    for (const auto& g : games) out.push_back(g->pkg);
    return out;
}

class CrossPromoTest : public promotest::PromoTest {
protected:
    std::string current() {
        auto g = fir->getGamePromo();
        return g ? g->pkg : "<none>";
    }
    std::string next() {
        auto g = fir->nextGamePromo();
        return g ? g->pkg : "<none>";
    }
    static std::string will() { return PlayerPrefs::GetString("mem_game_will_promo", ""); }
    // Appends to the record, so earlier clicks stay: after two calls it reads
    // ";game.bbb,<ms>;game.ccc2,<ms>". Only the preference changes; no link opens and no report is
    // sent, unlike onClickPromoGame.
    static void click(const std::string& pkg) {
        PlayerPrefs::SetString("mem_game_promo_click", PlayerPrefs::GetString("mem_game_promo_click", "") + ";" + pkg +
                                                           "," + std::to_string(platform::Time::localMillis()));
    }
};

TEST_F(CrossPromoTest, PromotedGameRotatesThroughTheUnclickedGames) {
    storeList({{"game.aaa"}, {"game.bbb"}, {"game.ccc"}});
    EXPECT_EQ(current(), "game.aaa");
    // Picking a game also stores the one after it as the preference, which is what next() then
    // returns.
    EXPECT_EQ(will(), "game.bbb");
    EXPECT_EQ(current(), "game.aaa");  // held until forgotten
    EXPECT_EQ(next(), "game.bbb");
    EXPECT_EQ(will(), "game.ccc");
    EXPECT_EQ(next(), "game.ccc");
    // The preference wraps from the last game to the first.
    EXPECT_EQ(next(), "game.aaa");

    // The preferred game clicked: the first unclicked one stands in, the preference stays.
    fir->gamePromoCurr.reset();
    // The held game is dropped above because current() would otherwise return it without looking
    // at this preference.
    PlayerPrefs::SetString("mem_game_will_promo", "game.bbb");
    click("game.bbb");
    EXPECT_EQ(current(), "game.aaa");
    EXPECT_EQ(will(), "game.bbb");

    // A clicked package id that holds another game's id counts for both.
    click("game.ccc2");
    // The record now holds "game.bbb" and "game.ccc2". "game.ccc" was never clicked but is part of
    // "game.ccc2", so it is skipped too and only "game.ddd" is left.
    storeList({{"game.ccc"}, {"game.ccc2"}, {"game.ddd"}});
    EXPECT_EQ(next(), "game.ddd");
}

TEST_F(CrossPromoTest, NoGameWhenEveryGameIsClickedOrTheListDoesNotRead) {
    storeList({{"solo.game", "http://127.0.0.1:1/s.png"}});
    EXPECT_EQ(current(), "solo.game");
    EXPECT_EQ(will(), "");  // one game: no preference written
    click("solo.game");
    // Removes anything the first pick queued for the icon, so the check after next() shows that a
    // pick without a result queues nothing.
    loader->listLoad.clear();
    EXPECT_EQ(next(), "<none>");
    EXPECT_TRUE(loader->listLoad.empty());
    // Empty, short, unparsable, without "games" and with a null "games": each text must give an
    // empty answer from all three queries instead of an exception.
    for (const char* stored : {"", "short", "{not json at all", R"({"other":[1,2,3]})", R"({"games":null})"}) {
        PlayerPrefs::SetString("cf_game_promo", stored);
        EXPECT_EQ(next(), "<none>") << stored;
        EXPECT_EQ(fir->getGameHasIcon(), nullptr) << stored;
        EXPECT_FALSE(fir->getListGamePromo(3)) << stored;
    }
}

TEST_F(CrossPromoTest, ListSelectionContinuesWhereTheLastOneStopped) {
    storeList({{"g0.x"}, {"g1.x"}, {"g2.x"}, {"g3.x"}, {"g4.x"}});
    PlayerPrefs::SetInt("mem_idx_promo_ed", 4);
    // Starting at index 4 of five games, the selection takes g4, wraps to g0 and g1, and stores 2
    // as the next start.
    EXPECT_EQ(pkgs(*fir->getListGamePromo(3)), (std::vector<std::string>{"g4.x", "g0.x", "g1.x"}));
    EXPECT_EQ(PlayerPrefs::GetInt("mem_idx_promo_ed", -1), 2);
    PlayerPrefs::SetInt("mem_idx_promo_ed", 9);  // out of range: from the start
    EXPECT_EQ(pkgs(*fir->getListGamePromo(1)), (std::vector<std::string>{"g0.x"}));

    // Clicked games come last, after every unclicked one.
    storeList({{"g0.x"}, {"g1.x"}, {"g2.x"}});
    PlayerPrefs::SetInt("mem_idx_promo_ed", 0);
    click("g1.x");
    // From index 0 the walk takes g0, passes over the clicked g1, takes g2 and then fills the
    // third place with g1. A clicked game is therefore postponed, not excluded.
    EXPECT_EQ(pkgs(*fir->getListGamePromo(3)), (std::vector<std::string>{"g0.x", "g2.x", "g1.x"}));
    EXPECT_EQ(PlayerPrefs::GetInt("mem_idx_promo_ed", -1), 0);
    // The first game is visited even when no game is asked for.
    EXPECT_EQ(pkgs(*fir->getListGamePromo(0)), (std::vector<std::string>{"g0.x"}));
}

TEST_F(CrossPromoTest, IconFramesAreFetchedAheadUnderTheAddressesTheCellsLookFor) {
    dltest::LocalServer server;
    for (const char* p : {"/a0.png", "/a1.png", "/b.png"}) server.on(p, {200, dltest::pngBytes(4, 4), "image/png"});
    const std::string a0 = server.url("/a0.png"), a1 = server.url("/a1.png"), b = server.url("/b.png");
    storeList({{"anim.game", a0 + "," + a1}, {"still.game", b}});
    // Nothing is cached yet, and a game qualifies only when its first frame is on disk.
    EXPECT_EQ(fir->getGameHasIcon(), nullptr);
    click("anim.game");
    // Called for its side effect: picking a game starts the icon downloads for the list.
    current();
    // Both conditions are needed. Three requests alone would let the file checks run while the
    // last icon is still being handled.
    ASSERT_TRUE(testsupport::waitFor([&] { return server.requests().size() >= 3 && !loader->isloading; }, 30));
    // Each frame once, although the walk of five visits each game more than once.
    EXPECT_EQ(server.count("/a0.png"), 1u);
    EXPECT_EQ(server.count("/a1.png"), 1u);
    EXPECT_EQ(server.count("/b.png"), 1u);
    EXPECT_TRUE(fs::exists(cacheDir() / ImageLoader::url2nameData(a0, 1)));
    // Unclicked games with a cached first frame come first.
    EXPECT_EQ(fir->getGameHasIcon()->pkg, "still.game");
    // With the frame of "still.game" gone, the clicked "anim.game" is the only one with a cached
    // first frame, so it is returned as the second choice.
    fs::remove(cacheDir() / ImageLoader::url2nameData(b, 1));
    EXPECT_EQ(fir->getGameHasIcon()->pkg, "anim.game");
    // Nothing more is fetched for cached frames.
    fir->nextGamePromo();
    // Gives an unwanted second download time to reach the server, where it would raise the count
    // to 2.
    Engine::runFrames(20);
    EXPECT_EQ(server.count("/a0.png"), 1u);
}

TEST_F(CrossPromoTest, ClickIsRememberedReportedAndOpensASafeLink) {
    GameObject::Create("AppsFlyer")->AddComponent<davazi::sdk::AppsFlyerHelperScript>();
    // Lets the new component start before the first click is reported through the simulation.
    Engine::step();
    struct Case {
        G game;
        std::string opened;  // empty: nothing opened
    };
    // A link of more than ten characters is judged as it stands: http, https and market addresses
    // open, in either letter case, while other schemes open nothing and do not fall back to the
    // store. A shorter link gives way to a store address built from the package id, and
    // "bad/pkg?x=1" is refused for its characters.
    const std::vector<Case> cases = {
        {{"com.short", "", "https://ab"}, "market://details?id=com.short"},  // 10 characters: the store
        {{"com.long", "", "https://abc"}, "https://abc"},
        {{"com.market", "", "market://details?id=x"}, "market://details?id=x"},
        {{"com.script", "", "javascript:alert(1)"}, ""},
        {{"com.file", "", "file:///etc/passwd"}, ""},
        {{"bad/pkg?x=1", "", ""}, ""},
        {{"com.ok_pkg.2", "", "HTTP://Example.test/p"}, "HTTP://Example.test/p"},
    };
    int clicks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game.pkg);
        storeList({c.game, {"other.game"}});
        auto game = fir->getListGamePromo(1)->at(0);
        // The selection index carries over from the previous case, so the first ask may return
        // "other.game". In a list of two, asking again reaches the game under test.
        if (game->pkg != c.game.pkg) game = fir->getListGamePromo(1)->at(0);
        // The opened addresses add up over all cases, so each case compares with the count taken
        // just before its click.
        const auto before = host::Urls::opened().size();
        fir->onClickPromoGame(game);
        ++clicks;
        const auto& opened = host::Urls::opened();
        if (c.opened.empty()) {
            EXPECT_EQ(opened.size(), before);
        } else {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), c.opened);
        }
        // The ";" and "," around the id make this match a whole entry. It holds for refused links
        // too: the click is remembered whether or not anything opens.
        EXPECT_NE(PlayerPrefs::GetString("mem_game_promo_click", "").find(";" + c.game.pkg + ","), std::string::npos);
        const auto reports = host::sim::AppsFlyer::storeOpenings();
        // One report for each click so far, including the three cases that open nothing.
        ASSERT_EQ(int(reports.size()), clicks);
        EXPECT_EQ(reports.back().appId, "id." + c.game.pkg);
        EXPECT_EQ(reports.back().campaign, "cross_promo_campaign");
        EXPECT_EQ(reports.back().parameters.at("af_promo_appid"), "com.velmora.tandrel");
    }
    // The clicked current game gives way at once.
    storeList({{"one.game"}, {"two.game"}});
    fir->gamePromoCurr.reset();
    PlayerPrefs::SetString("mem_game_promo_click", "");
    // getGamePromo picks and holds a game, and the click on it must release that hold: current()
    // does not ask for the next game itself.
    fir->onClickPromoGame(fir->getGamePromo());
    EXPECT_EQ(current(), "two.game");
}

TEST(PromoGameOb, IconFramesSplitAtCommas) {
    PromoGameOb g;
    g.setImg("a.png,b.png");
    EXPECT_EQ(g.listImgs, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(g.getImg(1), "b.png");
    // An index past either end gives an empty string, so callers need no range check.
    EXPECT_EQ(g.getImg(2), "");
    EXPECT_EQ(g.getImg(-1), "");
    // The empty piece between the commas is kept, so later frames hold their index: "b" stays at
    // 2.
    g.setImg("a,,b");
    EXPECT_EQ(g.listImgs.size(), 3u);
    EXPECT_EQ(g.getImgs(), "a,,b");
}

}  // namespace
