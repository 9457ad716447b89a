// The promotion and more-games documents of the remote configuration, through
// the configuration parse: versions and ids, what is stored, the pre-loads of
// the more-games images and playable ads, and the stop at a malformed document.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DownLoadUtil.h"
#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "sdk_hub/SdkPrefabs.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"
#include "support/RemoteValues.h"
#include "tests/foundation/DownloadTestSupport.h"

namespace {

using davazi::sdk::DownLoadUtil;
using davazi::sdk::FIRhelper;
using davazi::sdk::ImageLoader;
using davazi::sdk::SDKManager;
using host::Engine;
using host::LogCapture;
using host::sim::Firebase;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fb = platform::firebase;
using Values = std::map<std::string, std::string>;

// Builds a promotion document from the package names alone. For "a.pkg" the game gets name
// "Na.pkg" and appid "ida.pkg". An empty `ver` leaves the key out altogether; any other text has
// to be numeric, because std::stoi throws otherwise.
std::string promoDoc(const std::string& ver, const std::vector<std::string>& pkgs, const std::string& des = "d") {
    nlohmann::json doc;
    if (!ver.empty()) doc["ver"] = std::stoi(ver);
    // Set before the loop so that an empty `pkgs` still yields "games": [] instead of a document
    // without the key.
    doc["games"] = nlohmann::json::array();
    for (const auto& p : pkgs)
        doc["games"].push_back({{"name", "N" + p}, {"pkg", p}, {"appid", "id" + p}, {"icon", ""}, {"link", ""}, {"des", des}});
    return doc.dump();
}

// Reads back what the parse wrote. Exceptions are off, so text that isn't JSON gives an empty list
// rather than ending the test. Each stored game has to carry a string "pkg".
std::vector<std::string> storedPkgs() {
    std::vector<std::string> out;
    const auto doc = nlohmann::json::parse(PlayerPrefs::GetString("cf_game_promo", "{}"), nullptr, false);
    if (doc.is_discarded() || !doc.contains("games")) return out;
    for (const auto& g : doc["games"]) out.push_back(g["pkg"]);
    return out;
}

class PromoMoreGamesConfigTest : public dltest::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        scriptServices();
    }
    static void scriptServices() {
        Firebase::setDependencyStatus(fb::DependencyStatus::UnavailableOther, 0);
        Firebase::setFetchDelayMs(0);
    }
    // Kept apart from SetUp() so that a test can fill PlayerPrefs and script the server before the
    // components start. The dispatcher and both downloaders are created ahead of SDKManager and
    // FIRhelper, and one engine step runs before the test goes on.
    void build() {
        davazi::sdk::registerSdkPrefabs();
        GameObject::Create(platform::MainThreadDispatcher::kObjectName)->AddComponent<platform::MainThreadDispatcher>();
        GameObject::Create("Downloads")->AddComponent<DownLoadUtil>();
        loader = GameObject::Create("ImageLoader")->AddComponent<ImageLoader>();
        sdk = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
        fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
        Engine::step();
    }
    // The configuration parse over `values` as the fetched remote configuration.
    void parse(const Values& values) {
        testsupport::activateRemoteValues(values);
        // A fatal assertion inside the helper only returns from the helper, so without this check
        // the parse would still run, on values that were not activated.
        if (HasFatalFailure()) return;
        fir->parserConfig();
    }
    // Waits until the server saw `n` requests and the downloaders are idle.
    bool served(std::size_t n) {
        // `n` is a lower bound: further requests don't make the wait fail, so tests check exact
        // counts afterwards. Both downloaders must be idle, since a request the server has seen
        // may still be unfinished on the client.
        return testsupport::waitFor(
            [&] { return server.requests().size() >= n && !loader->isloading && !DownLoadUtil::Instance->isloading; },
            30);
    }

    dltest::LocalServer server;
    // Null until build() has run. parse() and served() use these pointers without a check, so
    // build() has to come first.
    SDKManager* sdk = nullptr;
    FIRhelper* fir = nullptr;
    ImageLoader* loader = nullptr;
};

TEST_F(PromoMoreGamesConfigTest, PromotionListFollowsVersionsAndNewGames) {
    struct Step {
        std::string doc;
        std::vector<std::string> stored;
        bool reset;  // the preferred game and the current game were forgotten
    };
    // The steps share the stored list and version, so their order matters. Step 2 repeats version
    // 1 with a subset and changes nothing; step 3 has no version but brings c.pkg, so the list
    // grows to three; step 4 raises the version to 2, which replaces the list even though c.pkg
    // was already known.
    const std::vector<Step> steps = {
        {promoDoc("1", {"a.pkg", "b.pkg"}), {"a.pkg", "b.pkg"}, false},          // first list
        {promoDoc("1", {"a.pkg"}), {"a.pkg", "b.pkg"}, false},                   // only drops: kept
        {promoDoc("", {"a.pkg", "b.pkg", "c.pkg"}), {"a.pkg", "b.pkg", "c.pkg"}, false},  // a new game
        {promoDoc("2", {"c.pkg"}), {"c.pkg"}, true},                             // a higher version
        {promoDoc("2", {}), {"c.pkg"}, false},                                   // no games: nothing
    };
    build();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // A marker found in none of the documents, planted again before each parse. If it is gone
        // afterwards, that very step did the reset.
        PlayerPrefs::SetString("mem_game_will_promo", "zzzzz.pkg");
        parse({{"cf_game_promo_android", steps[i].doc}});
        EXPECT_EQ(storedPkgs(), steps[i].stored);
        EXPECT_EQ(PlayerPrefs::GetString("mem_game_will_promo", "") != "zzzzz.pkg", steps[i].reset);
    }
    // Step 3 had no version and step 5 repeated 2, so the value from step 4 remains.
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_gamepromo", 0), 2);
    ASSERT_TRUE(fir->gamePromoCurr);
    EXPECT_EQ(fir->gamePromoCurr->pkg, "c.pkg");
}

TEST_F(PromoMoreGamesConfigTest, PromotionTextsSurviveTheRewrite) {
    build();
    // Holds a quote, a backslash, a two-byte UTF-8 character and a newline, each of which a
    // careless rewrite of the JSON text could damage.
    const std::string des = "say \"hi\"\\ and \xC3\xA9\n";
    parse({{"cf_game_promo_android", promoDoc("1", {"q.pkg"}, des)}});
    // ordered_json keeps the keys in the order of the stored text. promoDoc() uses plain json,
    // which sorts keys by name, so the order expected below comes from the rewrite and not from
    // the input.
    const auto doc = nlohmann::ordered_json::parse(PlayerPrefs::GetString("cf_game_promo", ""));
    EXPECT_EQ(doc["games"][0]["des"], des);
    std::vector<std::string> names;
    for (const auto& [k, v] : doc["games"][0].items()) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"name", "pkg", "appid", "icon", "link", "des"}));
    EXPECT_EQ(fir->getGamePromo()->des, des);
}

TEST_F(PromoMoreGamesConfigTest, MalformedPromotionEndsTheParseWithTheVersionResetKept) {
    build();
    PlayerPrefs::SetString("cf_game_promo", R"({"games":[{"pkg":"old.pkg"}]})");
    // Wrong in turn: not an object, a game with missing fields, a numeric name, games as an
    // object, and broken JSON. The versions 5, 6 and 7 keep rising so that each of those documents
    // counts as newer than the one before.
    const std::vector<std::string> docs = {
        "[1]",
        R"({"ver": 5, "games": [{"name": "n", "pkg": "p"}]})",
        R"({"ver": 6, "games": [{"name": 1, "pkg": "p", "appid": "", "icon": "", "link": "", "des": ""}]})",
        R"({"ver": 7, "games": {}})",
        "{broken",
    };
    for (const auto& doc : docs) {
        SCOPED_TRACE(doc);
        LogCapture::clear();
        // The more-games document is valid and its id 3 is above the stored 0, so it would leave a
        // trace if the parse went on past the promotion.
        parse({{"cf_game_promo_android", doc}, {"cf_more_game_android", R"({"id": 3})"}});
        EXPECT_TRUE(LogCapture::contains("mysdk: ex="));
        EXPECT_FALSE(LogCapture::contains("mysdk: parserConfig1"));
        EXPECT_EQ(PlayerPrefs::GetInt("my_more_game_id_mem", 0), 0);  // the later parser did not run
    }
    EXPECT_EQ(PlayerPrefs::GetInt("mem_ver_gamepromo", 0), 7);
    // The default "?" tells a stored empty string from a missing key: the old list was overwritten
    // with "", not deleted.
    EXPECT_EQ(PlayerPrefs::GetString("cf_game_promo", "?"), "");
}

TEST_F(PromoMoreGamesConfigTest, MoreGamesDocumentIsAppliedOncePerIdAndPreloaded) {
    for (const char* p : {"/bt.png", "/i1.png", "/i2.png", "/play1.png", "/i3.png"})
        server.on(p, {200, dltest::pngBytes(2, 2), "image/png"});
    server.on("/play2.html", {200, "<html/>", "text/html"});
    nlohmann::json doc = {
        {"id", 1},
        {"btMore", server.url("/bt.png")},
        {"games",
         {{{"name", "One"}, {"icon", server.url("/i1.png")}, {"gameId", "g1"}, {"playAbleAds", server.url("/play1.png")},
           {"isStatic", 1}, {"linkStore", "market://details?id=g.one"}},
          {{"name", "Two"}, {"icon", server.url("/i2.png")}, {"gameId", "g2"}, {"playAbleAds", server.url("/play2.html")},
           {"isStatic", 0}, {"linkStore", nullptr}},
          {{"name", "Three"}, {"icon", server.url("/i3.png")}, {"gameId", "g3"}, {"playAbleAds", nullptr},
           {"isStatic", nullptr}, {"linkStore", ""}}}},
    };
    build();
    parse({{"cf_more_game_android", doc.dump()}});
    ASSERT_EQ(sdk->listMoreGame.size(), 3u);
    EXPECT_EQ(sdk->listMoreGame[0].linkStore, "market://details?id=g.one");
    EXPECT_EQ(sdk->listMoreGame[1].linkStore, "");
    EXPECT_EQ(sdk->listMoreGame[2].isStatic, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("my_more_game_id_mem", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetString("my_more_game_btmore_mem", ""), server.url("/bt.png"));
    const std::string stored = PlayerPrefs::GetString("my_more_game_data_mem", "");
    EXPECT_NE(stored.find("name:Two,icon:"), std::string::npos);
    EXPECT_EQ(stored.find("link:;"), std::string::npos);  // no empty store link written
    EXPECT_TRUE(LogCapture::contains("mysdk: parserMoregame idcf=1, idmem=0"));

    // The button image, the static playable as an image and every icon; the text
    // playable only when the game says so (never from the document).
    ASSERT_TRUE(served(5));
    // served(5) returns at the fifth request, so these extra frames give an unwanted sixth one
    // time to show up before the counts are checked.
    Engine::runFrames(10);
    EXPECT_EQ(server.count("/bt.png"), 1u);
    EXPECT_EQ(server.count("/play1.png"), 1u);
    EXPECT_EQ(server.count("/play2.html"), 0u);
    for (const char* p : {"/i1.png", "/i2.png", "/i3.png"}) EXPECT_EQ(server.count(p), 1u) << p;
    EXPECT_TRUE(std::filesystem::exists(cacheDir() / ImageLoader::url2nameData(server.url("/play1.png"), 1)));

    // The same id again changes nothing.
    LogCapture::clear();
    // Shortens the list in memory as a marker: applying the document again would bring it back to
    // three games.
    sdk->listMoreGame.pop_back();
    parse({{"cf_more_game_android", doc.dump()}});
    EXPECT_EQ(sdk->listMoreGame.size(), 2u);
    EXPECT_FALSE(LogCapture::contains("mysdk: Sdkmanager saveMoreGame"));

    // A newer id without games empties the list for this run only.
    parse({{"cf_more_game_android", R"({"id": 2})"}});
    EXPECT_TRUE(sdk->listMoreGame.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("my_more_game_id_mem", 0), 2);
    // The stored id has moved on to 2 while the stored text is still the list that came with id 1.
    EXPECT_EQ(PlayerPrefs::GetString("my_more_game_data_mem", ""), stored);
}

TEST_F(PromoMoreGamesConfigTest, StoredListIsLoadedAndPreloadedAtStart) {
    server.on("/s1.png", {200, dltest::pngBytes(2, 2), "image/png"});
    server.on("/p.txt", {200, "playable", "text/plain"});
    PlayerPrefs::SetString("my_more_game_btmore_mem", "short.png");  // 10 characters or fewer: not fetched
    // Records are separated by ";" and only the first survives: "bad" has no fields and T has an
    // empty icon. With play:1 and stic:0 the text playable is fetched, unlike one that comes from
    // a document.
    PlayerPrefs::SetString("my_more_game_data_mem",
                           "name:S,icon:" + server.url("/s1.png") + ",gid:s,play:1,stic:0,ads:" + server.url("/p.txt") +
                               ";bad;name:T,icon:,gid:t");
    build();
    ASSERT_EQ(sdk->listMoreGame.size(), 1u);
    ASSERT_TRUE(served(2));
    EXPECT_EQ(server.count("/p.txt"), 1u);
    EXPECT_EQ(server.count("/s1.png"), 1u);
    // The exact total rules out a third request, such as one for the button image.
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(LogCapture::contains("mysdk: Sdkmanager loadMoreGame"));
    EXPECT_TRUE(LogCapture::contains("mysdk: Sdkmanager downMoreGame"));
}

TEST_F(PromoMoreGamesConfigTest, MalformedMoreGamesDocumentsKeepTheStoredList) {
    build();
    // Written after build(), so the start-up load doesn't see it; it only has to come through each
    // parse unchanged.
    PlayerPrefs::SetString("my_more_game_data_mem", "kept");
    // A missing id, a text id, a game without its fields, a game that isn't an object, and a
    // numeric btMore. Id 4 is newer than the stored 0, yet it isn't saved when a later part fails,
    // whereas the promotion version is.
    for (const char* doc : {R"({"games": []})", R"({"id": "x"})", R"({"id": 4, "games": [{"name": "a"}]})",
                            R"({"id": 4, "games": [3]})", R"({"id": 4, "btMore": 5})"}) {
        SCOPED_TRACE(doc);
        LogCapture::clear();
        parse({{"cf_more_game_android", doc}});
        EXPECT_TRUE(LogCapture::contains("mysdk: ex="));
        EXPECT_EQ(PlayerPrefs::GetInt("my_more_game_id_mem", 0), 0);
        EXPECT_EQ(PlayerPrefs::GetString("my_more_game_data_mem", ""), "kept");
    }
}

}  // namespace
