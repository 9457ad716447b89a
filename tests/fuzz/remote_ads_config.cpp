// Feeds arbitrary remote values for every ads document to a fresh hub and its
// configuration parser, over arbitrary stored texts that the hub reads back at
// creation. Nothing may crash, and whatever the parse left in the store must read
// back: the store's file text loads whole, and a fresh configuration and the
// immersive-ad helper read the stored keys without crashing.
//
// Input: parts separated by the byte 0x01, in this order: the six remote
// documents, then the stored texts, then a part whose first byte picks the
// device country.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ads/in_world/GoogleHelper.h"
#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/ObjectAdsCf.h"
#include "app/standins/SdkScene.h"
#include "foundation/TextUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/Store.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"

using namespace davazi::sdk;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

constexpr const char* kRemoteKeys[] = {"ads_region_android",     "ads_region2_android",  "admob_defaultid_android",
                                       "cf_ids_placement",       "mytarget_ad_placement", "yandex_ad_placement"};
// Stored texts the hub and the helpers read at creation.
constexpr const char* kStoredKeys[] = {"cf_step_banner", "cf_step_full",    "cf_step_gift",       "cf_step_full2",
                                       "cf_fullNumover", "cf_clNumover",    "cf_fullsteplevel",   "cf_special_data",
                                       "cf_full_excluse_run", "cf_step_native", "mem_list_immirsive", "mem_df0_open_id"};
constexpr const char* kCountries[] = {"vn", "", "ru", "us", "default"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::Settings settings;
    host::Engine::reset(settings);
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);

    const auto parts = text::splitCopy(std::string_view(reinterpret_cast<const char*>(data), size), '\x01');
    std::map<std::string, std::string> remote;
    std::size_t i = 0;
    for (const char* key : kRemoteKeys) {
        if (i < parts.size()) remote[key] = parts[i];
        ++i;
    }
    for (const char* key : kStoredKeys) {
        if (i < parts.size()) PlayerPrefs::SetString(key, parts[i]);
        ++i;
    }
    const std::string country =
        i < parts.size() && !parts[i].empty() ? kCountries[std::uint8_t(parts[i][0]) % std::size(kCountries)] : "vn";
    if (!country.empty()) PlayerPrefs::SetString("mem_countryCode", country);

    host::sim::Firebase::setDependencyStatus(platform::firebase::DependencyStatus::Available, 0);
    host::sim::Firebase::setFetchDelayMs(0);
    host::sim::Firebase::setRemoteValues(std::move(remote));

    // The ads part of the app's scene, without SDKManager and its overlays.
    app::standins::SdkSceneOptions scene;
    scene.overlays = false;
    scene.withSDKManager = false;
    scene.withAttribution = false;
    scene.hubLoadsAtStartAndClose = false;
    scene.networks.clear();
    for (int id : {0, 6, 3, 10}) scene.networks.push_back({.id = id, .name = "net" + std::to_string(id)});
    scene.withBridges = false;
    app::standins::buildSdkScene(scene);
    GameObject::Create("GoogleHelper")->AddComponent<GoogleHelper>();

    host::Engine::runUntil([] { return FIRhelper::isFetchConfig == 1; }, 3.0);
    host::Engine::step();
    if (FIRhelper::isFetchConfig != 1) std::abort();

    // The next launch: the stored text reads back whole, and the readers survive it.
    if (!host::Store::loadFromText(host::Store::toText())) std::abort();
    ObjectAdsCf next("default");
    next.loadFromPlayerPrefs();
    if (GoogleHelper::Instance)
        GoogleHelper::Instance->initListIds(PlayerPrefs::GetString("mem_list_immirsive", ""));
    host::LogCapture::clear();
    return 0;
}
