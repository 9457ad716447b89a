#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/standins/LoopbackServer.h"
#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"

namespace {

using app::parseOptions;

// The summary line of `out` that starts with `start`, or "" when there is none.
std::string summaryLine(const std::string& out, const std::string& start) {
    const auto at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

TEST(AppOptions, AcceptsEveryOption) {
    auto r = parseOptions({"--data-dir", "d", "--seconds", "12", "--country", "CN", "--language", "vi",
                           "--device-id", "dev", "--ads-id", "aid", "--utc-offset-minutes", "-300",
                           "--start-utc", "2025-03-01T08:30:00Z", "--seed", "7", "--realtime"});
    ASSERT_TRUE(r.ok) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.seconds, 12);
    EXPECT_EQ(*o.country, "CN");
    EXPECT_EQ(*o.language, "vi");
    EXPECT_EQ(*o.deviceId, "dev");
    EXPECT_EQ(*o.adsId, "aid");
    EXPECT_EQ(o.utcOffsetMinutes, -300);
    EXPECT_EQ(*o.startUtcMillis, 1740817800000);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_TRUE(o.realtime);
}

TEST(AppOptions, Defaults) {
    auto r = parseOptions({});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.dataDir, "./run-data");
    EXPECT_EQ(r.options.seconds, 60);
    EXPECT_FALSE(r.options.country);
    EXPECT_FALSE(r.options.startUtcMillis);
}

TEST(AppOptions, RejectsBadInput) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds"},           {"--seconds", "abc"}, {"--seconds", "-5"},  {"--seconds", "0"},
        {"--start-utc", "soon"}, {"--seed", "x"},      {"--bogus", "1"},     {"stray"},
        {"--utc-offset-minutes", "100000"},            {"--data-dir", ""},
    };
    for (const auto& args : bad) {
        auto r = parseOptions(args);
        EXPECT_FALSE(r.ok) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tandrel-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int runApp(std::vector<std::string> extra, std::string* out = nullptr) {
        std::vector<std::string> args = {"--data-dir", dir.string(), "--start-utc", "2025-01-15T10:00:00Z"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto parsed = parseOptions(args);
        EXPECT_TRUE(parsed.ok) << parsed.error;
        std::ostringstream os;
        int code = app::run(parsed.options, os);
        if (out) *out = os.str();
        return code;
    }

    std::string prefs() {
        std::ifstream in(dir / "prefs.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::filesystem::path dir;
};

TEST_F(AppRun, BootsAsksThePluginAndPersistsTheStore) {
    std::string out;
    ASSERT_EQ(runApp({"--seconds", "5", "--country", "VN", "--language", "vi", "--ads-id", "ad-123"}, &out), 0);
    EXPECT_NE(out.find("time limit"), std::string::npos) << out;
    // The frame-time label is drawn by the immediate-mode pass at the fixed step.
    EXPECT_NE(out.find("frame-time label: 16.7 ms (60 fps)"), std::string::npos) << out;
    const std::string p = prefs();
    EXPECT_NE(p.find("\"mem_countryCode\":\"vn\""), std::string::npos) << p;
    EXPECT_NE(p.find("\"mem_languageCode\":\"vi\""), std::string::npos) << p;
    EXPECT_NE(p.find("\"key_ads_identify\":\"ad-123\""), std::string::npos) << p;
    // The audio-ad scheduler comes up with the scene, takes both adapters and
    // builds its rotation from the stored setting's default.
    EXPECT_TRUE(host::LogCapture::contains("mysdk: adau AdAudioHelper initListAdAu=0,1,0")) << out;
    EXPECT_FALSE(host::LogCapture::contains("mysdk: adau AdAudioHelper a second adapter")) << out;
}

TEST_F(AppRun, SecondRunContinuesFromTheFirst) {
    ASSERT_EQ(runApp({"--seconds", "3", "--country", "br"}), 0);
    // The stored country wins over what the plugin would answer now.
    ASSERT_EQ(runApp({"--seconds", "3", "--country", "de"}), 0);
    EXPECT_NE(prefs().find("\"mem_countryCode\":\"br\""), std::string::npos) << prefs();
}

TEST_F(AppRun, RegionBlockEndsTheAppAfterThirtySeconds) {
    std::string out;
    ASSERT_EQ(runApp({"--seconds", "60", "--country", "cn"}, &out), 0);
    EXPECT_NE(out.find("the app ended itself"), std::string::npos) << out;
    // 30 s of game time after start, far short of the 60 s limit; the launch ad
    // pauses the game clock for about a second, so the unscaled time runs a little past 30 s.
    const auto at = out.find(" s of game time");
    ASSERT_NE(at, std::string::npos) << out;
    const double seconds = std::stod(out.substr(out.rfind(' ', at - 1) + 1));
    EXPECT_GE(seconds, 30.0) << out;
    EXPECT_LT(seconds, 33.0) << out;
}

// The launch interstitial comes from the AdMob plugin adapter over the simulated
// plugin, although the remote configuration (applied while the first loads are
// under way) adds placements and ids and changes the network lists.
TEST_F(AppRun, ShowsTheLaunchAdOnTheNetworkAdapters) {
    std::string out;
    ASSERT_EQ(runApp({"--seconds", "60"}, &out), 0);
    EXPECT_TRUE(host::LogCapture::contains("mysdk: doShowFirst show")) << out;
    EXPECT_FALSE(host::LogCapture::contains("mysdk: doShowFirst not show")) << out;
    auto line = [&](const std::string& start) { return summaryLine(out, start); };
    // Lines that only the plugin-backed adapters write.
    const std::string admob = line("ad network adsmobMy: ");
    EXPECT_NE(admob.find("showFull 1"), std::string::npos) << out;
    EXPECT_NE(admob.find("loadFull"), std::string::npos) << out;
    EXPECT_NE(line("ad network adsmobMyLow: "), "") << out;
    EXPECT_EQ(line("ad network max: ").find("showFull"), std::string::npos) << out;
    EXPECT_NE(out.find("show_ads_full_0"), std::string::npos) << out;
}

// The default run plays the first level by itself: the scripted player gets
// pieces, merges, starts, and after each result goes on; two battles end in
// the run, and their outcomes reach the store.
TEST_F(AppRun, TheDefaultRunPlaysTwoBattles) {
    std::string out;
    ASSERT_EQ(runApp({}, &out), 0);
    const std::string line = summaryLine(out, "  battles: ");
    ASSERT_FALSE(line.empty()) << out;
    int played = 0, won = 0, lost = 0, level = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "  battles: %d played, %d won, %d lost; level %d reached", &played, &won, &lost,
                          &level),
              4)
        << line;
    EXPECT_GE(played, 2) << line;
    EXPECT_EQ(played, won + lost) << line;
    EXPECT_EQ(level, 1 + won) << line;
    EXPECT_NE(line.find("merged"), std::string::npos) << line;
    // Every battle went on through the result screen, whose reward is in the balance.
    int gold = -1;
    const auto goldAt = line.find("; gold ");
    ASSERT_NE(goldAt, std::string::npos) << line;
    EXPECT_EQ(std::sscanf(line.c_str() + goldAt, "; gold %d", &gold), 1) << line;
    EXPECT_GT(gold, 0) << line;
    const std::string p = prefs();
    EXPECT_NE(p.find("\"chess_info\""), std::string::npos) << p;
    // A loss sets the buy hint's counter to 1; the next battle's screen shows the hint and moves it to 2.
    if (lost > 0) {
        EXPECT_TRUE(p.find("\"count_show_tutorial\":1") != std::string::npos ||
                    p.find("\"count_show_tutorial\":2") != std::string::npos)
            << p;
    }
    // Every manager the battle calls is in the app's scene (the sound manager among them).
    EXPECT_FALSE(host::LogCapture::contains("Instance doesn't exist"));

    // The shows the event log reported, per placement: the launch ad, and the
    // result bonuses shown (each taken one was shown, and none shown unasked).
    const std::string ads = summaryLine(out, "  ads shown: ");
    ASSERT_FALSE(ads.empty()) << out;
    EXPECT_NE(ads.find(" interstitials (") , std::string::npos) << ads;
    EXPECT_NE(ads.find("splash 1"), std::string::npos) << ads;
    int taken = 0, asked = 0;
    const auto bonusAt = line.find(" result bonuses taken");
    ASSERT_NE(bonusAt, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + line.rfind("; ", bonusAt), "; %d result bonuses taken (%d asked)", &taken, &asked), 2)
        << line;
    int bonusShows = 0;
    if (const auto at = ads.find("GetCoin "); at != std::string::npos) bonusShows = std::atoi(ads.c_str() + at + 8);
    EXPECT_GE(bonusShows, taken) << ads << "\n" << line;
    EXPECT_LE(bonusShows, asked) << ads << "\n" << line;
}

// A launch with three keys stored: the first result screen opens the chest room
// (the first ever), the player opens a chest per key and goes on to the next level.
TEST_F(AppRun, ThreeStoredKeysLeadThePlayerThroughTheChestRoom) {
    std::filesystem::create_directories(dir);
    {
        std::ofstream seed(dir / "prefs.json");
        seed << R"({"ints":{"KeyGift":3},"floats":{},"strings":{}})";
    }
    std::string out;
    ASSERT_EQ(runApp({}, &out), 0);
    const std::string line = summaryLine(out, "  battles: ");
    ASSERT_FALSE(line.empty()) << out;
    EXPECT_NE(line.find("1 chest rooms opened (3 chests"), std::string::npos) << line;
    int played = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "  battles: %d played", &played), 1) << line;
    EXPECT_GE(played, 2) << "the room did not lead on to the next level: " << line;
    // The first chest of the first room ever moved "focrw" on; the room took the stored keys.
    const std::string p = prefs();
    EXPECT_NE(p.find("\"focrw\":2"), std::string::npos) << p;
    EXPECT_EQ(p.find("\"KeyGift\":3"), std::string::npos) << p;
}

// Twenty minutes of play: the player takes the supply coin's offer and the air
// support when they show, and a chest room opens three chests plus two per
// more-keys ad it got.
TEST_F(AppRun, ALongerRunTakesTheBattleOffersAndOpensAChestPerKey) {
    std::string out;
    ASSERT_EQ(runApp({"--seconds", "1200"}, &out), 0);
    const std::string line = summaryLine(out, "  battles: ");
    ASSERT_FALSE(line.empty()) << out;
    int suppliesTaken = 0, suppliesAsked = 0, supportsTaken = 0, supportsAsked = 0;
    const auto offersAt = line.find(" supply offers taken");
    ASSERT_NE(offersAt, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + line.rfind("; ", offersAt),
                          "; %d supply offers taken (%d asked), %d air supports taken (%d asked)", &suppliesTaken,
                          &suppliesAsked, &supportsTaken, &supportsAsked),
              4)
        << line;
    EXPECT_GT(suppliesTaken, 0) << line;
    EXPECT_LE(suppliesTaken, suppliesAsked) << line;
    EXPECT_GT(supportsTaken, 0) << line;
    EXPECT_LE(supportsTaken, supportsAsked) << line;
    int keys = 0, rooms = 0, chests = 0, moreTaken = 0, moreAsked = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("; keys "),
                          "; keys %d held, %d chest rooms opened (%d chests, %d more-keys ads taken of %d asked)", &keys,
                          &rooms, &chests, &moreTaken, &moreAsked),
              5)
        << line;
    EXPECT_GT(rooms, 0) << line;
    EXPECT_LE(keys, 3) << line;
    // (the last room may be cut short by the end of the run)
    EXPECT_LE(chests, 3 * rooms + 2 * moreTaken) << line;
    EXPECT_GE(chests, 3 * (rooms - 1)) << line;
    EXPECT_LE(moreTaken, moreAsked) << line;
    // The offers' rewarded ads are among the shows the event log reported.
    EXPECT_NE(out.find("supply_coin "), std::string::npos) << out;
    EXPECT_NE(out.find("call_support "), std::string::npos) << out;
}

TEST_F(AppRun, KeepsTheDeviceIdAndLogsWhenItCannot) {
    namespace fs = std::filesystem;
    auto readId = [&] {
        std::ifstream in(dir / "device-id");
        std::string id;
        std::getline(in, id);
        return id;
    };
    // Made on the first run, replaced atomically (nothing left beside it) and read by the next.
    ASSERT_EQ(runApp({"--seconds", "1"}), 0);
    const std::string first = readId();
    EXPECT_EQ(first.size(), 16u) << first;
    EXPECT_FALSE(fs::exists(dir / "device-id.tmp"));
    EXPECT_FALSE(host::LogCapture::contains("device id"));
    ASSERT_EQ(runApp({"--seconds", "1"}), 0);
    EXPECT_EQ(readId(), first);

    // A folder where the file cannot be written: the run goes on and says so.
    fs::remove(dir / "device-id");
    fs::create_directories(dir / "device-id.tmp");
    ASSERT_EQ(runApp({"--seconds", "1"}), 0);
    EXPECT_TRUE(host::LogCapture::contains("cannot keep the device id")) << "the failure went unreported";
    EXPECT_FALSE(fs::exists(dir / "device-id"));

    // One that cannot be read is left as it is.
    fs::remove(dir / "device-id.tmp");
    fs::create_directories(dir / "device-id" / "inside");
    ASSERT_EQ(runApp({"--seconds", "1"}), 0);
    EXPECT_TRUE(host::LogCapture::contains("cannot read the device id"));
    EXPECT_TRUE(fs::exists(dir / "device-id" / "inside"));
}

// The shipped more-games list names the loopback promotion site. It is stored at
// the launch that fetches it (and pre-loaded right away); a later launch
// rebuilds it from the store and pre-loads whatever the download cache lacks
// from the same site, whose port the data folder keeps.
TEST_F(AppRun, MoreGamesListIsStoredThenPreLoadedFromTheLoopbackSite) {
    namespace fs = std::filesystem;
    const std::string kAll = "more games: 4 pre-load requests to the loopback site (button 1, icons 2, playables 1)";
    std::string out;
    ASSERT_EQ(runApp({"--seconds", "20"}, &out), 0);
    EXPECT_NE(out.find(kAll), std::string::npos) << out;

    std::ifstream portIn(dir / "promo-site-port");
    int port = 0;
    ASSERT_TRUE(portIn >> port) << "no promotion site port kept";
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // The SDK stored plain addresses of the site, never the placeholder.
    const std::string p = prefs();
    EXPECT_NE(p.find("\"my_more_game_id_mem\":1"), std::string::npos) << p;
    EXPECT_NE(p.find("name:Tile Merge Quest,icon:" + base + "/icons/tile-merge-quest.png"), std::string::npos) << p;
    EXPECT_NE(p.find("\"my_more_game_btmore_mem\":\"" + base + "/button/more-games.png\""), std::string::npos) << p;
    EXPECT_EQ(p.find("{promo_site}"), std::string::npos) << p;

    // The button image, both icons and the static game's playable; the other
    // game's playable is no static image and is not pre-loaded.
    const std::vector<std::string> preloaded = {base + "/button/more-games.png", base + "/icons/tile-merge-quest.png",
                                                base + "/icons/crowd-dash.png",
                                                base + "/playables/tile-merge-quest.png"};
    auto cached = [&](const std::string& url) {
        return fs::exists(dir / "caches" / davazi::sdk::ImageLoader::url2nameData(url, 1));
    };
    for (const auto& url : preloaded) EXPECT_TRUE(cached(url)) << url;
    EXPECT_FALSE(cached(base + "/playables/crowd-dash.html"));
    EXPECT_FALSE(fs::exists(dir / "caches" / davazi::sdk::ImageLoader::url2nameData(base + "/playables/crowd-dash.html", 0)));

    // Next launch, with the cache gone: the same document is not applied again,
    // and the stored list is pre-loaded at start from the site on its kept port.
    fs::remove_all(dir / "caches");
    ASSERT_EQ(runApp({"--seconds", "10"}, &out), 0);
    EXPECT_NE(out.find(kAll), std::string::npos) << out;
    EXPECT_TRUE(host::LogCapture::contains("mysdk: parserMoregame idcf=1, idmem=1"));
    EXPECT_FALSE(host::LogCapture::contains("is taken"));
    for (const auto& url : preloaded) EXPECT_TRUE(cached(url)) << url;

    // With everything cached nothing is asked for.
    ASSERT_EQ(runApp({"--seconds", "10"}, &out), 0);
    EXPECT_NE(out.find("more games: 0 pre-load requests to the loopback site\n"), std::string::npos) << out;
}

TEST_F(AppRun, PromotionSitePortTakenFallsBackAndKeepsTheKeptOne) {
    namespace fs = std::filesystem;
    ASSERT_EQ(runApp({"--seconds", "1"}), 0);
    auto keptPort = [&] {
        std::ifstream in(dir / "promo-site-port");
        int port = 0;
        in >> port;
        return port;
    };
    const int port = keptPort();
    ASSERT_GT(port, 0);
    EXPECT_FALSE(fs::exists(dir / "promo-site-port.tmp"));

    // Another server holds the port: the site serves elsewhere for one launch
    // and says so, and the kept port (the one the stored addresses name) stays.
    app::standins::LoopbackServer squatter;
    squatter.http().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& r) { r.set_content("no", "text/plain"); });
    ASSERT_TRUE(squatter.start(port));
    ASSERT_EQ(squatter.port(), port);
    std::string out;
    ASSERT_EQ(runApp({"--seconds", "1"}, &out), 0);
    EXPECT_TRUE(host::LogCapture::contains("promotion site's port " + std::to_string(port) + " is taken")) << out;
    EXPECT_EQ(keptPort(), port);
    squatter.stop();

    // A file that does not hold a port is replaced with this launch's.
    {
        std::ofstream bad(dir / "promo-site-port");
        bad << "not a port\n";
    }
    ASSERT_EQ(runApp({"--seconds", "1"}), 0);
    EXPECT_TRUE(host::LogCapture::contains("the kept promotion site port does not read"));
    EXPECT_GT(keptPort(), 0);
}

}  // namespace

TEST(AppRemoteConfig, ADeeplyNestedFileIsAClearError) {
    char tmpl[] = "/tmp/tandrel-rc-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path file = std::filesystem::path(tmpl) / "deep.json";
    {
        std::ofstream out(file);
        out << "{\"cf\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
    }
    try {
        (void)app::readRemoteConfig(file.string());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(tmpl);
}
