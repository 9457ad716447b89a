/*
 * Runs the whole app against simulated services and prints a summary. parseOptions turns the
 * command line into Options; run then prepares the engine, the simulated Android and Firebase and
 * the loopback servers, builds the scene and steps frames until the time limit, a quit request or
 * the caller ends it. Much of the state is process-wide (engine, stored preferences, service
 * addresses), so order matters: settings before logging, addresses and remote values before the
 * scene, scene counters before the quit, and stored values before the shutdown. The data folder
 * carries the device id and the promotion site's port from one launch to the next.
 */
#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <nlohmann/json.hpp>

#include "ads/in_world/PooledAdCanvas.h"
#include "app/BattlePlayer.h"
#include "app/standins/LoopbackServers.h"
#include "app/standins/ScriptedNetwork.h"
#include "app/standins/SdkScene.h"
#include "foundation/FPSController.h"
#include "foundation/TextUtil.h"
#include "game/core/data/GameData.h"
#include "foundation/GameRes.h"
#include "game/core/flow/GameManager.h"
#include "game/core/flow/GameScene.h"
#include "game/core/save/DataManager.h"
#include "host/GUI.h"
#include "host/Host.h"
#include "host/Store.h"
#include "host/sim/AdPluginsSim.h"
#include "host/sim/FirebaseSim.h"
#include "host/sim/MaxSdkSim.h"
#include "host/sim/JavaSim.h"
#include "platform/Json.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "sdk_hub/AppConfig.h"
#include "sdk_hub/ApiManager.h"

namespace app {

using host::Engine;
using host::Gui;
using host::Settings;
using host::Store;
using standins::LoopbackServers;
using standins::ScriptedNetwork;
namespace sim = host::sim;

namespace {

std::string freshDeviceId() {
    // Two 32-bit draws, each padded to 8 hex digits, make 16 characters. They come from the system
    // and not from the --seed value, so runs with equal seeds still get different ids.
    std::random_device rd;
    return fmt::format("{:08x}{:08x}", rd(), rd());
}

// The device id the app keeps in its data folder, made on the first run and
// written as the store is (replaced atomically). What went wrong is returned in
// `problem` for the log, which starts only once the id is known.
std::string keptDeviceId(const std::string& dataDir, std::string& problem) {
    const std::string path = (std::filesystem::path(dataDir) / "device-id").string();
    if (platform::Files::exists(path)) {
        try {
            const std::string text = platform::Files::readText(path);
            // Just the first line counts, without its line ending: "abc\r\n" gives "abc". With no
            // line break, find_first_of returns npos and substr takes the whole text.
            const std::string id = text.substr(0, text.find_first_of("\r\n"));
            // An empty first line falls through to the code below, which makes a new id and writes
            // it over the file.
            if (!id.empty()) return id;
        } catch (const std::exception& e) {
            // Kept as it is: a file that could not be read is not replaced.
            problem = fmt::format("tandrel: cannot read the device id ({}); this launch uses a new one", e.what());
            return freshDeviceId();
        }
    }
    std::string id = freshDeviceId();
    try {
        platform::Files::writeAtomic(path, id + "\n");
    } catch (const std::exception& e) {
        // The new id still serves this launch. Failing to keep it is reported through `problem`
        // and does not stop the start.
        problem = fmt::format("tandrel: cannot keep the device id ({}); the next launch makes a new one", e.what());
    }
    return id;
}

// The promotion site's port kept in the data folder: the more-games addresses
// the SDK stores at one launch name it, and the next launch fetches them. 0 when
// none is kept yet or the file does not hold a port (then `replace` is set and
// this launch's port is written); a file that cannot be read is left as it is.
int keptPromoSitePort(const std::string& path, bool& replace, std::string& problem) {
    replace = false;
    if (!platform::Files::exists(path)) {
        replace = true;
        return 0;
    }
    try {
        const std::string text = platform::Files::readText(path);
        // Read as 64 bits so that an oversized number is seen as such: 70000 fails the range test
        // below, where a 16-bit read would have turned it into 4464.
        const auto port = davazi::sdk::text::parseInteger<std::int64_t>(text.substr(0, text.find_first_of("\r\n")));
        // 0 is not accepted as a kept port, because the return value 0 already means that none is
        // kept.
        if (port && *port > 0 && *port <= 65535) return int(*port);
        problem = "tandrel: the kept promotion site port does not read; this launch keeps a new one";
    } catch (const std::exception& e) {
        problem = fmt::format("tandrel: cannot read the promotion site port ({}); this launch uses any port", e.what());
        return 0;
    }
    // Reached when the file was read but held no usable port. The catch above returns earlier with
    // `replace` still false, which is what protects an unreadable file.
    replace = true;
    return 0;
}

// Puts the loopback promotion site's base address in place of "{promo_site}" in
// the remote values, so that the SDK reads plain addresses.
void fillPromoSite(std::map<std::string, std::string>& values, const std::string& base) {
    static const std::string placeholder = "{promo_site}";
    // Each occurrence in a value is replaced: with base B, "{promo_site}/x,{promo_site}/y" becomes
    // "B/x,B/y". The search resumes behind the inserted base, so the loop ends even if the base
    // itself held the placeholder.
    for (auto& [key, value] : values) {
        for (std::size_t at = value.find(placeholder); at != std::string::npos;
             at = value.find(placeholder, at + base.size()))
            value.replace(at, placeholder.size(), base);
    }
}

// "ads shown: 3 interstitials (endgame 2, splash 1), 1 rewarded (GetCoin 1)",
// from the shows the event log reported; placements without the hub's
// "full_" and "gift_" prefixes.
std::string adsShownLine(const LoopbackServers::AdShows& shows) {
    // Builds one half of the line: the sum over all placements, then each placement with its own
    // count. Without placements it gives "0 rewarded" and no brackets.
    auto part = [](const std::vector<std::pair<std::string, int>>& byPlacement, const char* kind,
                   const std::string& prefix) {
        int total = 0;
        std::vector<std::string> names;
        for (const auto& [placement, n] : byPlacement) {
            total += n;
            // The prefix is cut just when a name remains after it: "full_endgame" becomes
            // "endgame", while a bare "full_" is printed whole.
            const bool prefixed = placement.rfind(prefix, 0) == 0 && placement.size() > prefix.size();
            names.push_back(fmt::format("{} {}", prefixed ? placement.substr(prefix.size()) : placement, n));
        }
        return names.empty() ? fmt::format("0 {}", kind)
                             : fmt::format("{} {} ({})", total, kind, fmt::join(names, ", "));
    };
    return fmt::format("ads shown: {}, {}", part(shows.interstitials, "interstitials", "full_"),
                       part(shows.rewarded, "rewarded", "gift_"));
}

// Milliseconds since the Unix epoch, the same unit that parseOptions computes for --start-utc, so
// run can use either one as the start time.
std::int64_t wallClockUtcMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Returned rather than printed, which leaves the choice of stream to the caller. The text is
// written by hand, so a new option has to be added both here and in parseOptions.
std::string usage() {
    return "usage: tandrel [--data-dir DIR] [--seconds N] [--remote-config FILE] [--remote-config-fails]\n"
           "               [--country CC]\n"
           "               [--language LL] [--device-id ID] [--ads-id ID] [--utc-offset-minutes M]\n"
           "               [--start-utc YYYY-MM-DDTHH:MM:SSZ] [--seed N] [--realtime]\n";
}

// Stops at the first bad argument with ok set to false and a message naming it. When an option is
// repeated, the last value wins. --help does not end the loop, so a faulty argument after it still
// makes the result a failure.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    auto fail = [&](std::string msg) {
        r.ok = false;
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            r.help = true;
            continue;
        }
        if (a == "--realtime") {
            r.options.realtime = true;
            continue;
        }
        if (a == "--remote-config-fails") {
            r.options.remoteConfigFails = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) return fail("unexpected argument: " + a);
        // The options without a value were handled above, so whatever is left takes the next
        // argument. An unknown option at the very end is therefore reported as lacking a value,
        // not as unknown.
        if (i + 1 >= args.size()) return fail("missing value for " + a);
        const std::string& v = args[++i];
        // Parsed once for all numeric options. Because n falls back to 0, those branches test
        // `number` first, which tells a typed 0 from a text that is no number.
        const auto number = davazi::sdk::text::parseInteger<std::int64_t>(v);
        const std::int64_t n = number.value_or(0);
        if (a == "--data-dir") {
            if (v.empty()) return fail("--data-dir needs a folder");
            r.options.dataDir = v;
        } else if (a == "--seconds") {
            if (!number || n <= 0 || n > 100000000) return fail("--seconds needs a positive number: " + v);
            r.options.seconds = double(n);
        } else if (a == "--remote-config") {
            if (v.empty()) return fail("--remote-config needs a file");
            r.options.remoteConfig = v;
        } else if (a == "--country") {
            r.options.country = v;
        } else if (a == "--language") {
            r.options.language = v;
        } else if (a == "--device-id") {
            if (v.empty()) return fail("--device-id needs a value");
            r.options.deviceId = v;
        } else if (a == "--ads-id") {
            r.options.adsId = v;
        } else if (a == "--utc-offset-minutes") {
            // 14 hours either way, so -840 to 840 minutes.
            if (!number || n < -14 * 60 || n > 14 * 60) return fail("--utc-offset-minutes out of range: " + v);
            r.options.utcOffsetMinutes = std::int32_t(n);
        } else if (a == "--start-utc") {
            try {
                auto t = platform::DateTime::ParseIso(v);
                // Ticks are 100-nanosecond units, 10000 to a millisecond: a time one second after
                // the epoch is 10000000 ticks past it and gives 1000.
                r.options.startUtcMillis = (t.ticks() - platform::DateTime::UnixEpochTicks) / 10000;
            } catch (const std::exception&) {
                return fail("--start-utc needs YYYY-MM-DDTHH:MM:SSZ: " + v);
            }
        } else if (a == "--seed") {
            // The bounds are those of the 32-bit seed, 0 to 4294967295, so the cast below loses
            // nothing.
            if (!number || n < 0 || n > 0xffffffffLL) return fail("--seed needs a number: " + v);
            r.options.seed = std::uint32_t(n);
        } else {
            return fail("unknown option: " + a);
        }
    }
    return r;
}

// Takes data that has already loaded, so it has no failure of its own to report for it. run later
// looks up the BattlePlayer added here for its battle line; without that object the line reads
// "battles: no player".
void buildScene(const Tovu::GameData& data) {
    using platform::GameObject;
    standins::SdkSceneOptions sdk;
    sdk.withDownloaders = true;
    sdk.withPurchases = true;
    sdk.realAdapters = true;
    sdk.withBillboards = true;
    sdk.withNetworkBillboards = true;
    sdk.withAudioAds = true;
    standins::buildSdkScene(sdk);
    Tovu::BuildGameScene(data);
    // The player: the battles' preparations, starts and continues.
    GameObject::Create("ScriptedPlayer")->AddComponent<BattlePlayer>();
    // The frame-time label of the immediate-mode interface.
    GameObject::Create("FPSController")->AddComponent<davazi::sdk::FPSController>();
}

void buildScene() {
    // Loaded at the first call and kept for the rest of the process, so the data outlives each
    // scene built from it. A failed load is kept too: later calls throw the same message without
    // reading again.
    static const Tovu::GameDataResult shipped = Tovu::GameData::Load();
    if (!shipped) throw std::runtime_error("the game data does not read: " + shipped.error);
    buildScene(*shipped.data);
}

// Flattens the document to texts, the form in which run hands remote values on.
// {"a":"x","b":5,"c":{"d":1}} gives x, 5 and {"d":1}: strings lose their quotes, other values are
// dumped as compact JSON.
std::map<std::string, std::string> readRemoteConfig(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read remote configuration file " + path);
    nlohmann::json doc;
    try {
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        doc = platform::parseJson(text);
    } catch (const std::exception& e) {
        // Rethrown with the path in front, because the parser's own message cannot say which file
        // was wrong.
        throw std::runtime_error("remote configuration file " + path + " is not JSON: " + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("remote configuration file " + path + " is not a JSON object");
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        values[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    return values;
}

int run(const Options& o, std::ostream& out) {
    namespace fs = std::filesystem;
    // Done first because the device id and the port file are written into this folder further
    // down. A folder that already exists is no error.
    fs::create_directories(o.dataDir);

    Settings s;
    s.dataDir = o.dataDir;
    std::string deviceIdProblem;
    // An id given as an option serves this launch alone: it is not written to the folder, and an
    // id kept there stays for later launches.
    s.deviceId = o.deviceId ? *o.deviceId : keptDeviceId(o.dataDir, deviceIdProblem);
    s.startUtcMillis = o.startUtcMillis ? *o.startUtcMillis : wallClockUtcMillis();
    s.utcOffsetMinutes = o.utcOffsetMinutes;
    s.seed = o.seed;
    s.echoLog = o.echoLog;
    // Needs the finished settings, the device id among them. That is why a problem with the id is
    // held in a string until now and logged on the next line.
    Engine::reset(s);
    if (!deviceIdProblem.empty()) platform::Debug::LogError(deviceIdProblem);

    // The game's authored data must read before anything runs: a bad shipped
    // file ends the app with the reader's message (file and field).
    const Tovu::GameDataResult gameData = Tovu::GameData::Load();
    if (!gameData) throw std::runtime_error("the game data does not read: " + gameData.error);

    sim::AndroidDefaults android;
    // Lower-cased because the ads configuration compares the country with "ru" in small letters;
    // "--country RU" would not match otherwise. The language is passed on as typed.
    if (o.country) android.countryCode = davazi::sdk::text::toLowerAscii(*o.country);
    if (o.language) android.languageCode = *o.language;
    if (o.adsId) android.adsId = *o.adsId;
    sim::installAndroid(android);

    // The maker's event-log server, the online clock's site and the promotion
    // site, on loopback.
    const std::string portFile = (fs::path(o.dataDir) / "promo-site-port").string();
    bool replacePort = false;
    std::string portProblem;
    // Read before the servers are made, since the port is a constructor argument. 0 leaves the
    // choice of port open.
    const int promoPort = keptPromoSitePort(portFile, replacePort, portProblem);
    if (!portProblem.empty()) platform::Debug::LogError(portProblem);
    LoopbackServers servers(promoPort);
    if (servers.running()) {
        // These are static members, repointed before the scene is built so that its objects find
        // the loopback addresses from their first frame. If the servers are not running, both keep
        // their former values.
        Myapi::ApiManager::urlTimeOnline = servers.clockSite();
        davazi::sdk::AppConfig::urlLogEvent = servers.eventLogBase() + "/api";
        if (promoPort > 0 && servers.promoSitePort() != promoPort) {
            // The kept port stays: the stored addresses name it, and a later launch may get it back.
            platform::Debug::LogWarning(fmt::format(
                "tandrel: the promotion site's port {} is taken; it serves on {} for this launch, so more-games "
                "addresses stored at an earlier launch are not reached",
                promoPort, servers.promoSitePort()));
        } else if (replacePort) {
            // Reached when no usable port was kept, so the one now in use becomes the kept port.
            // After a file that could not be read, `replacePort` is false and nothing is written.
            // A failed write affects just later launches, so it is logged and the run goes on.
            try {
                platform::Files::writeAtomic(portFile, std::to_string(servers.promoSitePort()) + "\n");
            } catch (const std::exception& e) {
                platform::Debug::LogError(fmt::format(
                    "tandrel: cannot keep the promotion site port ({}); the next launch serves on another", e.what()));
            }
        }
    } else {
        // Not fatal: the game still runs its frames, and the log explains why its web requests get
        // no answer.
        platform::Debug::LogError("tandrel: the loopback servers did not start; web requests will fail");
    }

    // Without an option the shipped file is used, found through the source folder fixed at build
    // time. A missing file, or one that is not a JSON object, throws here and ends the run before
    // the first frame.
    auto remoteValues = readRemoteConfig(
        o.remoteConfig.empty() ? std::string(TANDREL_SOURCE_DIR) + "/assets/remote_config/default.json" : o.remoteConfig);
    // Has to wait until the servers are up, because the base address depends on the port they got
    // for this launch. It also has to come before the next line, which moves the map away.
    fillPromoSite(remoteValues, servers.promoSiteBase());
    sim::Firebase::setRemoteValues(std::move(remoteValues));
    sim::Firebase::setFetchFails(o.remoteConfigFails);

    // Comes after the addresses and remote values so that no scene object can see the earlier
    // ones. The data lives in a local of this function and therefore outlasts both the frames and
    // the shutdown.
    buildScene(*gameData.data);

    // Integer division gives 16666 microseconds, so --realtime runs at very nearly 60 frames a
    // second.
    const auto frame = std::chrono::microseconds(1000000 / 60);
    auto next = std::chrono::steady_clock::now();
    std::string reason = "time limit reached";
    // The limit counts game time, not real time. Without --realtime nothing sleeps in this loop,
    // and a long session can pass in a much shorter real time.
    while (platform::Time::unscaledTime() < o.seconds) {
        Engine::step();
        // Asked after the step, so the frame in which the app asks to quit is completed and
        // counted.
        if (Engine::quitRequested()) {
            reason = "the app ended itself";
            break;
        }
        // An optional callback, polled once per frame after the quit check; the first false ends
        // the run as normally as the time limit does.
        if (o.keepRunning && !o.keepRunning()) {
            reason = "its caller ended it";
            break;
        }
        if (o.realtime) {
            // The deadline moves on from the previous deadline, not from the current time. After a
            // slow frame sleep_until returns at once until the lost time is made up, so the
            // average rate holds.
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    // What the simulated ad networks were asked, read before the scene goes.
    std::vector<std::string> adLines;
    for (auto* net : platform::Scene::FindObjectsOfType<ScriptedNetwork>()) {
        std::vector<std::string> parts;
        // Operations with a count of zero are left out, giving for example "loadFull 3, showFull
        // 1". A network with none of them still gets its line, with "nothing asked".
        for (const char* op : {"loadFull", "showFull", "loadGift", "showGift", "loadBanner", "showBanner"})
            if (const int n = net->count(op)) parts.push_back(fmt::format("{} {}", op, n));
        adLines.push_back(fmt::format("{}: {}", net->name, parts.empty() ? "nothing asked" : fmt::format("{}", fmt::join(parts, ", "))));
    }
    // What the adapters asked the simulated AdMob plugin objects and MAX SDK.
    auto askedLine = [](const std::string& name, const std::vector<std::pair<const char*, int>>& counts) {
        std::vector<std::string> parts;
        for (const auto& [op, n] : counts)
            if (n) parts.push_back(fmt::format("{} {}", op, n));
        return fmt::format("{}: {}", name, parts.empty() ? "nothing asked" : fmt::format("{}", fmt::join(parts, ", ")));
    };
    {
        const auto plugins = sim::AdPlugins::objects("davazi.plugin.myads.adsmob.AdsAdmobMy");
        // The labels are given by position in the returned list, so they depend on the order in
        // which the plugin objects come back. The loop stops after two, as there are no more
        // labels.
        const char* names[] = {"adsmobMy", "adsmobMyLow"};
        for (std::size_t i = 0; i < plugins.size() && i < 2; ++i) {
            std::vector<std::pair<const char*, int>> counts;
            for (const char* op : {"loadFull", "showFull", "loadGift", "showGift", "loadBanner", "showBanner"})
                counts.emplace_back(op, int(plugins[i]->commandsTo(op).size()));
            adLines.push_back(askedLine(names[i], counts));
        }
        // The line appears just when the SDK was initialized, so its absence says something
        // different from "nothing asked".
        if (sim::MaxSdkSim::initializeCalls() > 0)
            adLines.push_back(askedLine("max", {{"loadFull", sim::MaxSdkSim::count("LoadInterstitial")},
                                                {"showFull", sim::MaxSdkSim::count("ShowInterstitial")},
                                                {"loadGift", sim::MaxSdkSim::count("LoadRewardedAd")},
                                                {"showGift", sim::MaxSdkSim::count("ShowRewardedAd")},
                                                {"createBanner", sim::MaxSdkSim::count("CreateBanner")},
                                                {"showBanner", sim::MaxSdkSim::count("ShowBanner")}}));
    }
    // May be null, which the line below allows for. It has to be looked up and read before
    // Engine::quit, while the scene still stands.
    const BattlePlayer* player = platform::Scene::FindObjectOfType<BattlePlayer>();
    // "Played" is the sum of won and lost: 3 won and 1 lost print 4 played. Level, gold and keys
    // come from the game's own saved state, the other figures from the player's counters.
    const std::string battleLine =
        player ? fmt::format("battles: {} played, {} won, {} lost; level {} reached; {} pieces bought, "
                                        "{} from rewarded ads ({} asked), {} merged; {} result bonuses taken ({} asked); "
                                        "gold {}; {} supply offers taken ({} asked), {} air supports taken ({} asked); "
                                        "keys {} held, {} chest rooms opened ({} chests, {} more-keys ads taken of {} asked)",
                             player->battlesWon() + player->battlesLost(), player->battlesWon(), player->battlesLost(),
                             davazi::sdk::GameRes::GetLevel(davazi::sdk::Level_type::Normal), player->piecesBought(),
                             player->adPieces(), player->adsAsked(), player->merges(), player->bonusesTaken(),
                             player->bonusesAsked(), davazi::sdk::GameRes::getRes(davazi::sdk::RES_type::GOLD, 0),
                             player->suppliesTaken(), player->suppliesAsked(), player->supportsTaken(),
                             player->supportsAsked(), Tovu::DataManager::KeyGift(), player->chestRooms(),
                             player->chestsOpened(), player->moreKeysTaken(), player->moreKeysAsked())
               : std::string("battles: no player");
    // Billboards the hub's adapters handed out, and how many of them showed.
    std::string billboardLine = "no hub";
    {
        std::vector<std::string> parts;
        int handed = 0, shown = 0;
        // Sums over all canvases but lists just the shown count of each, as in "5 shown of 8
        // handed out (A 3, B 2)". With no canvas in the scene the text stays "no hub".
        for (auto* a : platform::Scene::FindObjectsOfType<davazi::sdk::PooledAdCanvas>()) {
            handed += a->billboardsHandedOut;
            shown += a->billboardsShown;
            parts.push_back(fmt::format("{} {}", a->gameObject().name(), a->billboardsShown));
        }
        if (!parts.empty())
            billboardLine = fmt::format("{} shown of {} handed out ({})", shown, handed, fmt::join(parts, ", "));
    }
    const auto& labels = Gui::lastFrame();
    // Copies the text of the last label drawn in the final frame, since `labels` is just a
    // reference to the interface's own list. A frame without labels gives "none".
    const std::string frameLabel = labels.empty() ? std::string("none") : labels.back().text;
    // Frame count and game time are taken before the quit, so the summary describes the loop and
    // nothing that the quit may change.
    const auto frames = Engine::framesRun();
    const double gameSeconds = platform::Time::unscaledTime();
    // Ends the scene, so whatever is read from its objects has to be read above. The event counts
    // are read below instead, so anything sent while quitting is included.
    Engine::quit();

    const auto events = sim::Firebase::eventNames();
    out << fmt::format("tandrel: {} frames, {:.1f} s of game time; stopped: {}\n", frames, gameSeconds, reason);
    // Country and language are what was stored during the run, not the options given, so empty
    // quotes mean that nothing was stored. The advertising id itself is not printed, just whether
    // there is one.
    out << fmt::format("  device: country \"{}\", language \"{}\", advertising id {}\n",
                       platform::PlayerPrefs::GetString("mem_countryCode", ""),
                       platform::PlayerPrefs::GetString("mem_languageCode", ""),
                       platform::PlayerPrefs::HasKey("key_ads_identify") ? "stored" : "not stored");
    // Keeps each event name once, in the order of first sending; a sorted set would lose that
    // order. The total printed beside the names still counts repeats.
    std::vector<std::string> distinct;
    for (const auto& name : events)
        if (std::find(distinct.begin(), distinct.end(), name) == distinct.end()) distinct.push_back(name);
    out << fmt::format("  analytics: {} events sent to the service ({}), {} custom events\n", sim::Firebase::eventCount(),
                       fmt::join(distinct, ", "), sim::CustomAnalyticsLog::names().size());
    for (const auto& line : adLines) out << "  ad network " << line << "\n";
    // Counted on the server's side, so an event that was sent but did not arrive is missing from
    // the figure. The line of shown ads below rests on the same log and misses unreported shows in
    // the same way.
    out << fmt::format("  event log: {} events accepted by the loopback server\n", servers.eventsReceived());
    out << "  " << adsShownLine(servers.adShows()) << "\n";
    std::vector<std::string> promoKinds;
    for (const auto& [kind, n] : servers.promoRequestsByKind()) promoKinds.push_back(fmt::format("{} {}", kind, n));
    // The brackets are left out when no request came in, so the line then ends after the site.
    out << fmt::format("  more games: {} pre-load requests to the loopback site{}\n", servers.promoRequests(),
                       promoKinds.empty() ? std::string() : fmt::format(" ({})", fmt::join(promoKinds, ", ")));
    out << "  " << battleLine << "\n";
    out << fmt::format("  billboards: {}\n", billboardLine);
    out << fmt::format("  frame-time label: {}\n", frameLabel);
    out << fmt::format("  store: {}\n", Store::filePath().empty() ? "in memory" : Store::filePath());
    // Comes last because the stored preferences, the event lists and the store path are still read
    // for the lines above.
    Engine::shutdown();
    // Each regular end of the loop gives 0, whatever the reason printed. Failures of the setup
    // leave this function as exceptions, so the caller has to catch them.
    return 0;
}

}  // namespace app
