// The game and SDK settings of the remote configuration (mirrored keys, live
// components, the stop at the first malformed value) and the update check.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/in_world/AdAudioHelper.h"
#include "ads/in_world/AdCanvasHelper.h"
#include "ads/orchestration/AdsHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "sdk_hub/FIRParserOtherConfig.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"
#include "sdk_hub/UpdateGameController.h"
#include "support/Fixture.h"
#include "support/RemoteValues.h"

namespace {

using davazi::sdk::AdAudioHelper;
using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdsHelper;
using davazi::sdk::FIRhelper;
using davazi::sdk::FIRParserOtherConfig;
using davazi::sdk::SDKManager;
using davazi::sdk::UpdateGameController;
using host::Engine;
using host::LogCapture;
using host::sim::Firebase;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fb = platform::firebase;

// Feeds remote configuration text through the update, SDK and in-game parsers and checks what
// lands in PlayerPrefs, in live components and in the update popup. A typical case calls build()
// to create the chosen components, activate() to install the values and parse() to run the parsers
// in order and return any error text. Preferences left by an earlier launch must be set before
// build(), because the components read them as they start. Tables call fresh() for each row. The
// last case leaves parse() aside and lets the service fetch and parse by itself.
constexpr std::int64_t kDayMs = 86400000;
// The popup's last showing is stored in whole minutes, so millisecond times are divided by this
// before they are compared.
constexpr std::int64_t kMinuteMs = 60000;
// 2025-01-15 (the tests' start): 2025 x 365 + 15.
constexpr std::int32_t kStartDayNumber = 2025 * 365 + 15;

using Values = std::map<std::string, std::string>;

// Which of the components the parsers feed are in the scene.
struct Scene {
    // Without it the billboard keys stay unwritten and their values are not even parsed.
    bool canvas = true;
    // Holds the live CfCountShowAudioMob; the stored key is written with or without it.
    bool audio = true;
    // Holds listAdCf, the placements parsed from cf_ads_placement; the raw text is stored with or
    // without it.
    bool hub = true;
    bool sdk = false;  // SDKManager, which opens the update popup
};

class GameConfigTest : public EngineTest {
protected:

    // The service is scripted after the base set-up and before a component exists to start the
    // dependency check.
    void SetUp() override {
        EngineTest::SetUp();
        scriptServices();
    }
    // The service never becomes ready, so no fetch of its own runs beside the test's.
    static void scriptServices() {
        Firebase::setDependencyStatus(fb::DependencyStatus::UnavailableOther, 0);
        Firebase::setFetchDelayMs(0);
    }
    // A fresh process within one test (one case of a table).
    static void fresh() {
        // The services are scripted again so that each row starts as the first one does. The
        // fixture's pointers are not cleared here and build() assigns only those of the components
        // it creates, so the rows of one table should all use the same Scene.
        Engine::reset();
        scriptServices();
    }

    // SDKManager comes before FIRhelper so that the update check made at start already has a popup
    // to open. Components left out of the Scene keep their pointer as it was, null in a new
    // fixture.
    void build(Scene s = {}) {
        GameObject::Create(platform::MainThreadDispatcher::kObjectName)
            ->AddComponent<platform::MainThreadDispatcher>();
        if (s.sdk) {
            // The prefabs are registered before SDKManager is created, so they are there when it
            // needs the popup.
            davazi::sdk::registerSdkPrefabs();
            sdk = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
        }
        fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
        if (s.hub) hub = GameObject::Create("AdsHelper")->AddComponent<AdsHelper>();
        if (s.canvas) GameObject::Create("AdCanvasHelper")->AddComponent<AdCanvasHelper>();
        if (s.audio) audio = GameObject::Create("AdAudioHelper")->AddComponent<AdAudioHelper>();
        // One frame lets the components start, which includes reading stored settings and making
        // the first update check.
        Engine::step();
    }

    // Fetches and activates `values` as the remote configuration.
    static void activate(const Values& values) { testsupport::activateRemoteValues(values); }

    // These parsers in the configuration parse's order, inside one guard as it has;
    // the error text, or empty when the parse ran to its end.
    std::string parse() {
        // A single guard covers all three calls: an exception in one parser skips the rest of it
        // and the parsers after it, while values already written stay in PlayerPrefs.
        try {
            fir->parserUpdateGame();
            fir->parserCfGame();
            FIRParserOtherConfig::parserInGameConfig();
        } catch (const std::exception& e) {
            // The prefix keeps the result non-empty even if what() is empty, so comparing with ""
            // reliably tells success from failure.
            return std::string("ex=") + e.what();
        }
        return {};
    }

    // The fallback separates a key never written from one stored as an empty string.
    static std::string str(const char* key) { return PlayerPrefs::GetString(key, "<absent>"); }
    // The fallback is a number that no case stores, so reading it back means that the key is
    // absent.
    static std::int32_t num(const char* key) { return PlayerPrefs::GetInt(key, -12345); }

    // What the update popup was last shown with; none when it was not shown since
    // the last call.
    struct Shown {
        int status;
        std::string gameid, link, title;
    };
    // Uses the popup's statusUpdate as the sign of a showing: a value other than kNotShown is
    // copied out and then overwritten with it. A second call therefore gives nothing until the
    // popup is shown again. Without an SDKManager or a popup the result is also empty.
    std::optional<Shown> takeShown() {
        UpdateGameController* ctr = sdk ? sdk->updateGameController.get() : nullptr;
        if (!ctr || ctr->statusUpdate == kNotShown) return std::nullopt;
        Shown shown{ctr->statusUpdate, ctr->gameidUpdate, ctr->linkUpdate,
                    ctr->txtTitle ? ctr->txtTitle->text : std::string()};
        // Without this mark the next call would report the same showing again.
        ctr->statusUpdate = kNotShown;
        return shown;
    }
    // Must differ from each status an offer can carry in these tests, and those include a negative
    // one, -4.
    static constexpr int kNotShown = -99;

    // These four are set by build() and stay null for a component the case leaves out, so a case
    // may only use those it asked for.
    SDKManager* sdk = nullptr;
    FIRhelper* fir = nullptr;
    AdsHelper* hub = nullptr;
    AdAudioHelper* audio = nullptr;
};

// ---- Game and SDK settings ----

TEST_F(GameConfigTest, EveryKeyIsMirroredUnderItsStoreKey) {
    build();
    // Several keys are stored under another name: LvShowRate becomes mem_lv_showrate,
    // cf_flag_mylog becomes mem_flag_log, and cf_per_post_adva becomes mem_va_of_ad_postfir.
    activate({
        {"level_show_request_IDFA_iOS", "4"},
        {"cf_ads_placement", R"({"full_endgame,full_retry":{"flag":1,"lv":3,"num":2}})"},
        {"cf_ver_os_show_idfa", "14"},
        {"cf_ver_game_show_idfa", "7"},
        {"LvShowRate", ",3,12,"},
        {"cf_count_open_checkcon", "8"},
        {"cf_lv_checkcon", "40"},
        {"cf_trathai_xadu", "2"},
        {"cf_adcanvas_CMP", "1"},
        {"cf_adcanvas_enable", "0"},
        {"cf_adcanvas_alshow", "2"},
        {"cf_adcanvas_click", "127"},
        {"cf_adaudio_enable", "0"},
        {"cf_adaudio_CMP", "1"},
        {"cf_adaudio_deltatime", "120"},
        {"cf_adaudio_cofull", "3"},
        {"cf_flag_mylog", "0"},
        {"cf_url_mylog", "https://events.velmora.example/api"},
        {"is_unload_when_lowmem", "1"},
        {"cf_per_post_adva", "85"},
        {"time_splash_scr", "4"},
        {"cf_show_first_open", "0"},
        {"cf_count_show_aodiomob", "5"},
        {"cf_time_close_ntfull", "3"},
        {"adcanvas_df_v1_android",
         R"({"6x5":[{"img":"https://cdn.example/a.png,https://cdn.example/b.png","link":"market://details?id=x.y"},)"
         R"({"img":"https://cdn.example/c.png","link":"short"}]})"},
        {"adcanvas_cf_list_show_and", "1,0,4"},
        {"adcanvas_cf_listvideo_and", "3,1"},
        {"cf_adcanvas_loadotherfgg", "0"},
        {"cf_game_mode", "2"},
        {"cf_type_game_lose", "1"},
    });
    ASSERT_EQ(parse(), "");

    const std::vector<std::pair<const char*, std::int32_t>> ints = {
        {"lv_show_request_idfa", 4},   {"cf_ver_os_show_idfa", 14},  {"cf_ver_game_show_idfa", 7},
        {"cf_count_open_checkcon", 8}, {"cf_lv_checkcon", 40},       {"cf_trathai_xadu", 2},
        {"cf_adcanvas_CMP", 1},        {"cf_adcanvas_enable", 0},    {"cf_adcanvas_alshow", 2},
        {"cf_adcanvas_click", 127},    {"cf_adaudio_enable", 0},     {"cf_adaudio_CMP", 1},
        {"cf_adaudio_deltatime", 120}, {"cf_adaudio_cofull", 3},     {"mem_flag_log", 0},
        {"is_unload_when_lowmem", 1},  {"mem_va_of_ad_postfir", 85}, {"time_splash_scr", 4},
        {"cf_show_first_open", 0},     {"cf_count_show_aodiomob", 5}, {"cf_time_close_ntfull", 3},
        {"cf_adcanvas_loadotherfgg", 0}, {"cf_game_mode", 2},        {"cf_type_game_lose", 1},
    };
    for (const auto& [key, value] : ints) EXPECT_EQ(num(key), value) << key;
    // A creative is stored as its images, then a semicolon and its link, with "#" between
    // creatives. The second link here, "short", has only five characters and is left out together
    // with its semicolon.
    const std::vector<std::pair<const char*, std::string>> texts = {
        {"cf_ads_placement", R"({"full_endgame,full_retry":{"flag":1,"lv":3,"num":2}})"},
        {"mem_lv_showrate", ",3,12,"},
        {"mem_url_log", "https://events.velmora.example/api"},
        {"adcanvas_v1_6x5",
         "https://cdn.example/a.png,https://cdn.example/b.png;market://details?id=x.y#https://cdn.example/c.png"},
        {"cf_list_adcanvas", "1,0,4"},
        {"cf_adcanvas_video", "3,1"},
    };
    for (const auto& [key, value] : texts) EXPECT_EQ(str(key), value) << key;

    // The live components take their values at once.
    EXPECT_EQ(FIRhelper::perPostAdVa, 85);
    EXPECT_EQ(audio->CfCountShowAudioMob, 5);
    // One document key can name several placements separated by commas, and each gets its own
    // entry with the same settings. These assertions come first because the lookups below
    // dereference what they find.
    ASSERT_TRUE(hub->listAdCf.count("full_endgame"));
    ASSERT_TRUE(hub->listAdCf.count("full_retry"));
    EXPECT_EQ(hub->listAdCf["full_retry"]->lvStart, 3);
    EXPECT_EQ(hub->listAdCf["full_endgame"]->maxShow, 2);
    EXPECT_TRUE(LogCapture::contains("mysdk: firhelper cf_trathai_xadu=2"));
    EXPECT_TRUE(LogCapture::contains("mysdk: fir adcanvas get cf5=https://cdn.example/a.png"));
}

TEST_F(GameConfigTest, EmptyValuesLeaveStoredKeysAndIntegersAreNarrowed) {
    // These three stand for values of an earlier launch and must survive an empty remote value.
    PlayerPrefs::SetString("mem_lv_showrate", ",5,");
    PlayerPrefs::SetInt("cf_lv_checkcon", 33);
    PlayerPrefs::SetInt("mem_va_of_ad_postfir", 70);
    build();
    activate({
        {"LvShowRate", ""},
        {"cf_lv_checkcon", ""},
        {"cf_per_post_adva", ""},
        // Beyond 32 bits the value wraps; a text that is no number is the vendor's 0.
        {"cf_adaudio_deltatime", "4294967386"},
        {"cf_adcanvas_click", "-4294967041"},
        {"cf_adaudio_enable", "yes"},
    });
    ASSERT_EQ(parse(), "");
    EXPECT_EQ(str("mem_lv_showrate"), ",5,");
    EXPECT_EQ(num("cf_lv_checkcon"), 33);
    EXPECT_EQ(num("mem_va_of_ad_postfir"), 70);
    EXPECT_EQ(FIRhelper::perPostAdVa, 70);  // read back at start, not touched by the parse
    // 4294967386 minus 4294967296, which is 2 to the power 32, leaves 90.
    EXPECT_EQ(num("cf_adaudio_deltatime"), 90);
    // -4294967041 plus 4294967296 gives 255.
    EXPECT_EQ(num("cf_adcanvas_click"), 255);
    // Text that is not a number overwrites with 0, unlike empty text, which leaves the stored
    // value alone.
    EXPECT_EQ(num("cf_adaudio_enable"), 0);
    // This key was not among the fetched values, so nothing is written for it.
    EXPECT_EQ(num("cf_game_mode"), -12345);
}

TEST_F(GameConfigTest, TrackingRequestLevelIsWrittenOnlyWhileTheStoredOneIsPositive) {
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t expected;
    };
    // A missing key counts as positive and takes the new 6, as does a stored 1. A stored 0 or -1
    // stays, so the remote value cannot bring the request back once the level has reached zero or
    // below.
    const std::vector<Case> cases = {{std::nullopt, 6}, {1, 6}, {0, 0}, {-1, -1}};
    for (const auto& c : cases) {
        fresh();
        if (c.stored) PlayerPrefs::SetInt("lv_show_request_idfa", *c.stored);
        build({.canvas = false, .audio = false, .hub = false});
        activate({{"level_show_request_IDFA_iOS", "6"}});
        ASSERT_EQ(parse(), "");
        EXPECT_EQ(PlayerPrefs::GetInt("lv_show_request_idfa", 99), c.expected)
            << "stored " << (c.stored ? std::to_string(*c.stored) : "none");
    }
}

TEST_F(GameConfigTest, WithoutTheBillboardHelperTheParseEndsAfterTheSdkSettings) {
    build({.canvas = false, .audio = false, .hub = false});
    activate({
        {"cf_ads_placement", R"({"full_a":{"flag":0}})"},
        {"cf_count_show_aodiomob", "7"},
        {"cf_time_close_ntfull", "8"},
        {"adcanvas_df_v1_android", "not json at all"},
        {"adcanvas_cf_list_show_and", "1,0"},
        {"cf_adcanvas_loadotherfgg", "0"},
        {"cf_game_mode", "3"},
    });
    // No error, although the billboard document is not JSON: without the billboard helper it is
    // never parsed.
    ASSERT_EQ(parse(), "");
    // Stored even though neither the ads hub nor the audio helper exists.
    EXPECT_EQ(str("cf_ads_placement"), R"({"full_a":{"flag":0}})");
    EXPECT_EQ(num("cf_count_show_aodiomob"), 7);
    EXPECT_EQ(num("cf_time_close_ntfull"), 8);
    EXPECT_EQ(str("adcanvas_v1_6x5"), "<absent>");
    EXPECT_EQ(str("cf_list_adcanvas"), "<absent>");
    EXPECT_EQ(num("cf_adcanvas_loadotherfgg"), -12345);
    // Still written, so the missing helper skips only the billboard keys and not the game settings
    // that follow them.
    EXPECT_EQ(num("cf_game_mode"), 3);
}

TEST_F(GameConfigTest, HouseCreativesKeepLinksLongerThanFiveCharacters) {
    struct Case {
        const char* doc;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {R"({"6x5":[{"img":"a.png","link":"12345"}]})", "a.png"},
        {R"({"6x5":[{"img":"a.png","link":"123456"}]})", "a.png;123456"},
        // Five characters of two bytes each are still five characters.
        {R"({"6x5":[{"img":"a.png","link":"\u00e9\u00e9\u00e9\u00e9\u00e9"}]})", "a.png"},
        {R"({"6x5":[{"img":"a.png","link":""},{"img":null,"link":"market://x"},{"img":"c.png","link":"zz"}]})",
         "a.png#;market://x#c.png"},
        {R"({"6x5":[]})", ""},
        // Without "6x5" the stored creatives stay.
        {R"({"other":1})", "kept"},
    };
    for (const auto& c : cases) {
        fresh();
        PlayerPrefs::SetString("adcanvas_v1_6x5", "kept");
        build({.audio = false, .hub = false});
        activate({{"adcanvas_df_v1_android", c.doc}, {"cf_adcanvas_loadotherfgg", "0"}});
        ASSERT_EQ(parse(), "") << c.doc;
        EXPECT_EQ(str("adcanvas_v1_6x5"), c.stored) << c.doc;
        // Read after the creatives, so a written 0 proves that the parse went on past them.
        EXPECT_EQ(num("cf_adcanvas_loadotherfgg"), 0) << c.doc;
    }
}

TEST_F(GameConfigTest, FirstMalformedBillboardValueEndsTheParseThere) {
    // The rows fail at successive depths: the text, the root, the list, an item, a missing field
    // and a field of the wrong type. A null link is an error here, although a null image is
    // accepted by the case above.
    const std::vector<const char*> malformed = {
        "not json",
        "[1,2]",
        R"({"6x5":{"img":"a.png","link":"market://x"}})",
        R"({"6x5":["a.png"]})",
        R"({"6x5":[{"link":"market://x"}]})",
        R"({"6x5":[{"img":"a.png"}]})",
        R"({"6x5":[{"img":"a.png","link":null}]})",
        R"({"6x5":[{"img":"a.png","link":123456}]})",
        R"({"6x5":[{"img":7,"link":"market://x"}]})",
    };
    for (const char* doc : malformed) {
        fresh();
        PlayerPrefs::SetString("adcanvas_v1_6x5", "kept");
        build({.audio = false, .hub = false});
        // The malformed document sits between a key read before it and three read after it, so the
        // checks below can tell where the parse stopped.
        activate({
            {"cf_time_close_ntfull", "9"},
            {"adcanvas_df_v1_android", doc},
            {"adcanvas_cf_list_show_and", "1,0"},
            {"cf_adcanvas_loadotherfgg", "0"},
            {"cf_game_mode", "3"},
        });
        EXPECT_NE(parse(), "") << doc;
        // Before the error: written; the error's own key and everything after: untouched.
        EXPECT_EQ(num("cf_time_close_ntfull"), 9) << doc;
        // The stored creatives are replaced only once the document has been read without error, so
        // the old text survives.
        EXPECT_EQ(str("adcanvas_v1_6x5"), "kept") << doc;
        EXPECT_EQ(str("cf_list_adcanvas"), "<absent>") << doc;
        EXPECT_EQ(num("cf_adcanvas_loadotherfgg"), -12345) << doc;
        EXPECT_EQ(num("cf_game_mode"), -12345) << doc;
    }
}

TEST_F(GameConfigTest, EventLogAddressIsStoredOnlyWhenItIsAnHttpAddress) {
    struct Case {
        const char* url;
        bool stored;
    };
    // The scheme is matched without regard to case and must be http or https. The host may not be
    // empty, and an address with a user part, a space or a line break is refused.
    const std::vector<Case> cases = {
        {"https://events.velmora.example/api", true},
        {"HTTP://127.0.0.1:8080/api", true},
        {"file:///data/secret", false},
        {"ftp://events.velmora.example/api", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///api", false},
        {"https://user@evil.example/api", false},
        {"https://events.velmora.example/a pi", false},
        {"https://events.velmora.example/api\n", false},
    };
    for (const auto& c : cases) {
        fresh();
        // An earlier address is stored first, so that a refusal shows as the old value kept rather
        // than as a missing key.
        PlayerPrefs::SetString("mem_url_log", "https://before.example/api");
        build({.canvas = false, .audio = false, .hub = false});
        activate({{"cf_url_mylog", c.url}, {"is_unload_when_lowmem", "1"}});
        ASSERT_EQ(parse(), "") << c.url;
        // An accepted address is stored exactly as received, with its upper-case scheme in the
        // second row.
        EXPECT_EQ(str("mem_url_log"), c.stored ? c.url : "https://before.example/api") << c.url;
        // A refused address does not stop the parse.
        EXPECT_EQ(num("is_unload_when_lowmem"), 1) << c.url;
    }
}

// ---- Update offer ----

TEST_F(GameConfigTest, UpdateDocumentIsStoredWithItsDefaults) {
    build({.canvas = false, .audio = false, .hub = false});
    // Only status and version are given. The day count falls back to 0, the texts to empty strings
    // and the package id to the app's own.
    activate({{"cf_game_update_android", R"({"status":0,"version":9})"}});
    ASSERT_EQ(parse(), "");
    EXPECT_EQ(num("update_status"), 0);
    EXPECT_EQ(num("update_ver"), 9);
    EXPECT_EQ(num("update_day_cf"), 0);
    EXPECT_EQ(str("update_gameid"), "com.velmora.tandrel");
    EXPECT_EQ(str("update_title"), "");
    EXPECT_EQ(str("update_des"), "");
    EXPECT_EQ(str("update_link"), "");

    // The second document replaces every field, including the version, which goes down from 9 to
    // 8: the stored offer is the latest one fetched, not the highest.
    activate({{"cf_game_update_android",
               R"({"status":2,"version":8,"day":4,"gameid":"com.velmora.other","title":"New","des":"Faster",)"
               R"("link":"https://store.example/app"})"}});
    ASSERT_EQ(parse(), "");
    EXPECT_EQ(num("update_status"), 2);
    EXPECT_EQ(num("update_ver"), 8);
    EXPECT_EQ(num("update_day_cf"), 4);
    EXPECT_EQ(str("update_gameid"), "com.velmora.other");
    EXPECT_EQ(str("update_title"), "New");
    EXPECT_EQ(str("update_des"), "Faster");
    EXPECT_EQ(str("update_link"), "https://store.example/app");
}

TEST_F(GameConfigTest, MalformedUpdateDocumentStoresNothingAndEndsTheParse) {
    // Status and version are required and must be integers. 4294967296 is one past the unsigned
    // 32-bit range and is refused, whereas plain integer settings wrap. The optional fields may be
    // absent, but not null or of another type.
    const std::vector<const char*> malformed = {
        "{not json",
        R"(["status",1])",
        R"({"version":7})",
        R"({"status":1})",
        R"({"status":"1","version":7})",
        R"({"status":1,"version":7.5})",
        R"({"status":1,"version":4294967296})",
        R"({"status":1,"version":7,"day":null})",
        R"({"status":1,"version":7,"link":42})",
    };
    for (const char* doc : malformed) {
        fresh();
        build({.canvas = false, .audio = false, .hub = false});
        activate({{"cf_game_update_android", doc}, {"cf_lv_checkcon", "12"}});
        EXPECT_NE(parse(), "") << doc;
        // The whole document is checked before anything is stored: the last row has a valid status
        // and version and fails only on its link, yet neither of them is written.
        for (const char* key : {"update_status", "update_ver", "update_day_cf"})
            EXPECT_EQ(num(key), -12345) << doc << " " << key;
        EXPECT_EQ(str("update_gameid"), "<absent>") << doc;
        // The later parsers do not run.
        EXPECT_EQ(num("cf_lv_checkcon"), -12345) << doc;
    }
}

TEST_F(GameConfigTest, OptionalOfferWaitsForItsDaysThenShowsOncePer1800Minutes) {
    // Uses SDKManager because the popup has to exist for a showing to be seen.
    build({.canvas = false, .audio = false, .hub = false, .sdk = true});
    const std::string offer =
        R"({"status":1,"version":6,"day":3,"title":"Version 7","link":"https://store.example/app"})";
    activate({{"cf_game_update_android", offer}});
    ASSERT_EQ(parse(), "");
    // The start's check found no offer and took today as the first day.
    EXPECT_EQ(num("update_day_install"), kStartDayNumber);
    EXPECT_FALSE(takeShown());  // 0 days since the first check
    EXPECT_EQ(num("update_status"), 1);

    // Two days since the first check are fewer than the offer's three, so it stays armed and
    // hidden.
    host::Clock::advanceWallClock(2 * kDayMs);
    fir->checkUpdate();
    EXPECT_FALSE(takeShown());
    EXPECT_EQ(num("update_status"), 1);

    // The third day reaches the configured count, and the offer is shown at the next check.
    host::Clock::advanceWallClock(kDayMs);
    fir->checkUpdate();
    const auto shown = takeShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 1);
    EXPECT_EQ(shown->gameid, "com.velmora.tandrel");
    EXPECT_EQ(shown->link, "https://store.example/app");
    EXPECT_EQ(shown->title, "Version 7");
    // Computed the way the helper stores it, from local time cut down to whole minutes. The
    // simulated clock has not moved since the showing.
    const std::int32_t shownAt = static_cast<std::int32_t>(platform::Time::localMillis() / kMinuteMs);
    // Showing an optional offer sets its stored status to 0, which is what stops the next check
    // from repeating it.
    EXPECT_EQ(num("update_status"), 0);
    EXPECT_EQ(num("update_ver_show"), 6);
    EXPECT_EQ(num("update_memtime_show"), shownAt);
    EXPECT_EQ(num("update_day_install"), kStartDayNumber);

    // Disarmed until a new fetch, which re-arms it; then it waits more than 1800 minutes.
    fir->checkUpdate();
    EXPECT_FALSE(takeShown());
    // Exactly 1800 minutes is not enough. parse() makes an update check of its own after storing
    // the document, so the offer is armed again with status 1 but stays hidden.
    host::Clock::advanceWallClock(1800 * kMinuteMs);
    ASSERT_EQ(parse(), "");
    EXPECT_FALSE(takeShown());
    EXPECT_EQ(num("update_status"), 1);
    EXPECT_EQ(num("update_memtime_show"), shownAt);

    // One more minute makes 1801, which is over the limit.
    host::Clock::advanceWallClock(kMinuteMs);
    fir->checkUpdate();
    EXPECT_TRUE(takeShown());
    EXPECT_EQ(num("update_status"), 0);
    EXPECT_EQ(num("update_memtime_show"), shownAt + 1801);
}

TEST_F(GameConfigTest, OfferNeedsAVersionOfSixAndAPackageIdOrLink) {
    struct Case {
        const char* doc;
        bool shown;
    };
    // Versions below 6 are refused whatever the status, and status 0 is never shown. Otherwise the
    // offer needs a package id longer than three characters or a link longer than ten: "abc" with
    // ten digits fails, while "abcd" alone or eleven digits alone is enough.
    const std::vector<Case> cases = {
        {R"({"status":1,"version":5,"link":"https://store.example/app"})", false},
        {R"({"status":2,"version":5,"link":"https://store.example/app"})", false},
        {R"({"status":0,"version":9,"link":"https://store.example/app"})", false},
        {R"({"status":1,"version":7})", true},  // empty link, the app's own package id
        {R"({"status":1,"version":7,"gameid":"abc","link":"0123456789"})", false},
        {R"({"status":2,"version":7,"gameid":"abc","link":"0123456789"})", false},
        {R"({"status":1,"version":7,"gameid":"abcd","link":""})", true},
        {R"({"status":1,"version":7,"gameid":"","link":"01234567890"})", true},
    };
    for (const auto& c : cases) {
        fresh();
        build({.canvas = false, .audio = false, .hub = false, .sdk = true});
        activate({{"cf_game_update_android", c.doc}});
        ASSERT_EQ(parse(), "") << c.doc;
        EXPECT_EQ(takeShown().has_value(), c.shown) << c.doc;
        // 6 is stored although the offers shown here carry version 7, so this key does not hold
        // the offer's version.
        EXPECT_EQ(num("update_ver_show"), c.shown ? 6 : -12345) << c.doc;
    }
}

TEST_F(GameConfigTest, ForcedAndOtherOffersShowAtEveryCheckAndStoreNothing) {
    // Status 2 is the forced offer; 3 and -4 show that other values besides 0 and 1 are handled in
    // the same way.
    for (const std::int32_t status : {2, 3, -4}) {
        fresh();
        PlayerPrefs::SetInt("update_ver", 7);
        PlayerPrefs::SetInt("update_status", status);
        PlayerPrefs::SetInt("update_ver_show", 6);
        // Marks the popup as shown just now, which would hold back an offer of status 1 for the
        // next 1800 minutes.
        PlayerPrefs::SetInt("update_memtime_show", static_cast<std::int32_t>(Engine::settings().startUtcMillis / kMinuteMs));
        PlayerPrefs::SetInt("update_day_install", kStartDayNumber - 10);
        PlayerPrefs::SetString("update_gameid", "com.velmora.next");
        build({.canvas = false, .audio = false, .hub = false, .sdk = true});
        // Once at start, and at each later check, with the status unchanged.
        for (int check = 0; check < 3; ++check) {
            // The first pass takes the showing made during build(), so only the later ones ask for
            // a check.
            if (check > 0) fir->checkUpdate();
            const auto shown = takeShown();
            ASSERT_TRUE(shown) << status << " check " << check;
            EXPECT_EQ(shown->status, status);
            EXPECT_EQ(shown->gameid, "com.velmora.next");
        }
        EXPECT_EQ(num("update_status"), status);
        EXPECT_EQ(num("update_ver_show"), 6);
        // The time of the last showing keeps its prepared value, so these offers neither obey the
        // 1800-minute wait nor restart it.
        EXPECT_EQ(num("update_memtime_show"), Engine::settings().startUtcMillis / kMinuteMs);
        EXPECT_EQ(num("update_day_install"), kStartDayNumber - 10);
    }
}

TEST_F(GameConfigTest, StartTakesUpTheOfferStoredByAnEarlierLaunch) {
    PlayerPrefs::SetInt("update_ver", 7);
    PlayerPrefs::SetInt("update_status", 1);
    // Today is the first day and no waiting period is stored, so the offer may be shown at once.
    PlayerPrefs::SetInt("update_day_install", kStartDayNumber);
    // No configuration is fetched in this case: the showing comes from the stored keys alone,
    // during the frame that build() steps.
    build({.canvas = false, .audio = false, .hub = false, .sdk = true});
    const auto shown = takeShown();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 1);
    // An offer taken up from storage is disarmed after its showing just like a fetched one.
    EXPECT_EQ(num("update_status"), 0);
    EXPECT_EQ(num("update_ver_show"), 6);
}

// ---- Through the configuration parse ----

TEST_F(GameConfigTest, ShippedConfigurationGoesThroughTheGameParsers) {
    // Reads the configuration from the source tree, so a change to that file that the parsers
    // reject fails here.
    std::ifstream in(std::string(TANDREL_SOURCE_DIR) + "/assets/remote_config/default.json");
    ASSERT_TRUE(in) << "assets/remote_config/default.json";
    const nlohmann::json doc = nlohmann::json::parse(in);
    ASSERT_TRUE(doc.is_object());
    Values values;
    // Remote values are text, so anything that is not a JSON string is written back out as JSON: a
    // number 5 becomes "5" and an object keeps its braces.
    for (const auto& [key, value] : doc.items())
        values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    // All the fed components are present, so the billboard, audio and placement values are parsed
    // as well, not skipped.
    build();
    activate(values);
    ASSERT_EQ(parse(), "");
    EXPECT_EQ(num("update_ver"), 6);
    EXPECT_EQ(num("time_splash_scr"), 5);
    EXPECT_EQ(str("cf_list_adcanvas"), "0,1,4,0");
    EXPECT_EQ(num("cf_game_mode"), 0);
    // The app's event log stays on its own server: the shipped values name none.
    EXPECT_EQ(str("mem_url_log"), "<absent>");
}

TEST_F(GameConfigTest, MalformedValueEndsTheWholeConfigurationParse) {
    // Replaces the failing status scripted in SetUp, so here the helper becomes ready and fetches
    // by itself. It has to be set before build() starts the dependency check.
    Firebase::setDependencyStatus(fb::DependencyStatus::Available, 100);
    int raised = 0;
    // Subscribed before the fetch so that no notification can be missed.
    FIRhelper::CBGetconfig.subscribe([&] { ++raised; });
    Firebase::setRemoteValues({
        {"cf_game_update_android", R"({"status":1,"version":7,"link":"https://store.example/app"})"},
        {"cf_lv_checkcon", "20"},
        {"adcanvas_df_v1_android", R"({"6x5":[{"img":"a.png"}]})"},
        {"cf_adcanvas_loadotherfgg", "0"},
        {"cf_game_mode", "4"},
    });
    build({.audio = false, .hub = false});
    // The parse runs some frames later, after the dependency answer and the fetch, so the test
    // waits for its error line for at most 10 seconds.
    ASSERT_TRUE(Engine::runUntil([] { return LogCapture::contains("mysdk: ex="); }, 10.0));
    // A further second gives a wrongly continued parse time to write keys or raise the callback
    // before the checks below.
    Engine::runFor(1.0);
    // The message names both the remote key and the missing field, which is enough to find the
    // faulty value in a log.
    EXPECT_TRUE(LogCapture::contains("mysdk: ex=adcanvas_df_v1_android lacks \"link\""));
    // The update offer and the SDK settings come before the malformed value, so they are stored
    // and stay stored.
    EXPECT_EQ(num("update_ver"), 7);
    EXPECT_EQ(num("cf_lv_checkcon"), 20);
    EXPECT_EQ(num("cf_adcanvas_loadotherfgg"), -12345);
    EXPECT_EQ(num("cf_game_mode"), -12345);
    // Subscribers are told only after a complete parse, so they cannot rely on the callback when a
    // value is malformed.
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(LogCapture::contains("mysdk: parserConfig1"));
}

}  // namespace
