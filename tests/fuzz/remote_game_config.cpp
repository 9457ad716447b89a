// Feeds arbitrary remote values to the game and SDK settings parsers and the
// update offer, catching their error as the configuration parse's guard does,
// then runs the readers of what they stored: the update check with its popup
// (also over arbitrary stored numbers), the billboard rebuilds and the ads hub's
// placement rules. Nothing may crash, and nothing but a std::exception may leave a parser.
//
// The input is cut at 0x1F into values, handed to the keys in turn; a second
// pass gives the whole input to every key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "ads/in_world/AdAudioHelper.h"
#include "ads/in_world/AdCanvasHelper.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/TextUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRParserOtherConfig.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/SdkPrefabs.h"

namespace {

using davazi::sdk::AdCanvasHelper;
using davazi::sdk::AdsHelper;
using davazi::sdk::FIRhelper;
using host::Engine;
using platform::PlayerPrefs;

const char* const kRemoteKeys[] = {
    "cf_game_update_android",    "level_show_request_IDFA_iOS", "cf_ads_placement",
    "cf_ver_os_show_idfa",       "cf_ver_game_show_idfa",       "LvShowRate",
    "cf_count_open_checkcon",    "cf_lv_checkcon",              "cf_trathai_xadu",
    "cf_adcanvas_CMP",           "cf_adcanvas_enable",          "cf_adcanvas_alshow",
    "cf_adcanvas_click",         "cf_adaudio_enable",           "cf_adaudio_CMP",
    "cf_adaudio_deltatime",      "cf_adaudio_cofull",           "cf_flag_mylog",
    "cf_url_mylog",              "is_unload_when_lowmem",       "cf_per_post_adva",
    "time_splash_scr",           "cf_show_first_open",          "cf_count_show_aodiomob",
    "cf_time_close_ntfull",      "adcanvas_df_v1_android",      "adcanvas_cf_list_show_and",
    "adcanvas_cf_listvideo_and", "cf_adcanvas_loadotherfgg",    "cf_game_mode",
    "cf_type_game_lose",
};

// The stored numbers the update check reads.
const char* const kUpdateInts[] = {"update_ver", "update_status", "update_day_cf", "update_ver_show",
                                   "update_memtime_show", "update_day_install"};

struct World {
    FIRhelper* fir = nullptr;
    AdsHelper* hub = nullptr;
    AdCanvasHelper* canvas = nullptr;
};

World build() {
    fuzzsupport::startSdkScene();
    using platform::GameObject;
    World w;
    w.fir = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    w.hub = GameObject::Create("AdsHelper")->AddComponent<AdsHelper>();
    w.canvas = GameObject::Create("AdCanvasHelper")->AddComponent<AdCanvasHelper>();
    GameObject::Create("AdAudioHelper")->AddComponent<davazi::sdk::AdAudioHelper>();
    Engine::step();
    return w;
}

void parseAndRead(const World& w) {
    try {
        w.fir->parserUpdateGame();
        w.fir->parserCfGame();
        davazi::sdk::FIRParserOtherConfig::parserInGameConfig();
    } catch (const std::exception&) {
        // The configuration parse logs it and ends.
    }
    // The readers of the stored values, each with its own default.
    w.fir->checkUpdate();
    w.canvas->configDefault();
    w.canvas->initListAdcanvas(PlayerPrefs::GetString("cf_list_adcanvas", "0,1,4,0"));
    w.canvas->initListVideo(PlayerPrefs::GetString("cf_adcanvas_video", "3,0,1"));
    w.hub->parserConfigAdsPlacement(PlayerPrefs::GetString("cf_ads_placement", ""));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto pieces = davazi::sdk::text::splitCopy(text, '\x1f');

    {
        const World w = build();
        std::map<std::string, std::string> values;
        std::size_t i = 0;
        for (const char* key : kRemoteKeys) values[key] = pieces[i++ % pieces.size()];
        fuzzsupport::activate(std::move(values));
        parseAndRead(w);

        // Arbitrary stored numbers for the update check (and what the parse left).
        i = 0;
        for (const char* key : kUpdateInts) {
            const std::string& piece = pieces[i++ % pieces.size()];
            if (const auto n = davazi::sdk::text::parseInteger<std::int32_t>(piece))
                PlayerPrefs::SetInt(key, *n);
            else
                PlayerPrefs::SetInt(key, static_cast<std::int32_t>(std::hash<std::string>{}(piece)));
        }
        PlayerPrefs::SetString("update_gameid", pieces.front());
        PlayerPrefs::SetString("update_link", pieces.back());
        w.fir->checkUpdate();
    }
    {
        const World w = build();
        std::map<std::string, std::string> values;
        for (const char* key : kRemoteKeys) values[key] = text;
        fuzzsupport::activate(std::move(values));
        parseAndRead(w);
    }
    Engine::shutdown();
    host::LogCapture::clear();
    return 0;
}
