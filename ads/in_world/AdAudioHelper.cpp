/*
 * Schedules audio ads over the network adapters that the scene supplies. Awake registers one
 * adapter per type and subscribes to consent events, and Start then reads the stored rotation. A
 * static show request goes through the live instance, and once its gates pass, getAd walks the
 * rotation from the cursor idxShow and the chosen adapter is told to show. The time gap is
 * measured from tShowAd, which onShowAd and onCloseAd stamp; a request does not stamp it itself.
 */
#include "ads/in_world/AdAudioHelper.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>

#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/SdkUtil.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using platform::Debug;
using platform::PlayerPrefs;

AdAudioHelper* AdAudioHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetAdAudioHelperStatics) { AdAudioHelper::Instance = nullptr; }

namespace {

// A whole integer, blanks around it allowed.
bool parseInt(std::string_view s, int& out) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both checks are needed: "7x" parses as 7 but stops before the end, and an out-of-range
    // number sets ec.
    return ec == std::errc() && end == s.data() + s.size();
}

bool audioEnabled() { return PlayerPrefs::GetInt("cf_adaudio_enable", 1) == 1; }

}  // namespace

void AdAudioHelper::Awake() {
    // The first scheduler wins; a later one destroys its own object before it registers or
    // subscribes to anything.
    if (Instance && Instance != this) {
        platform::GameObject::Destroy(&gameObject());
        return;
    }
    Instance = this;
    for (const auto& h : listAdRes) {
        BaseAdAudio* ad = h.get();
        if (!ad) continue;
        const int type = int(ad->typeAdAudio);
        // emplace keeps the existing entry, so the first adapter of a type in scene order stays
        // registered.
        if (!listAdUse_.emplace(type, h).second)
            Debug::Log(fmt::format("mysdk: adau AdAudioHelper a second adapter of type {} is left out", type));
    }
    for (auto& [type, h] : listAdUse_)
        if (BaseAdAudio* ad = h.get()) ad->onAwake();
    auto self = handle<AdAudioHelper>();
    // The callback holds a handle and not a raw this, so an event that finds the component gone
    // does nothing.
    gdprSub_ = GameAdsHelperBridge::CBRequestGDPR.subscribe([self](int state, const std::string& des) {
        if (AdAudioHelper* me = self.get()) me->onShowCmp(state, des);
    });
    subscribed_ = true;
    isPlayAudioMob_ = false;
    platform::GameObject::DontDestroyOnLoad(&gameObject());
}

void AdAudioHelper::Start() {
    if (Instance != this) return;
    CfCountShowAudioMob = PlayerPrefs::GetInt("cf_count_show_aodiomob", 3);
    initListAdAu(PlayerPrefs::GetString("cf_list_adaudio", "0,1,0"));
    for (auto& [type, h] : listAdUse_)
        if (BaseAdAudio* ad = h.get()) ad->onStart();
}

void AdAudioHelper::OnDestroy() {
    // A duplicate that left Awake early never subscribed, so there is no subscription to remove.
    if (subscribed_) GameAdsHelperBridge::CBRequestGDPR.unsubscribe(gdprSub_);
    subscribed_ = false;
    if (Instance == this) Instance = nullptr;
}

void AdAudioHelper::initListAdAu(const std::string& datalist) {
    Debug::Log("mysdk: adau AdAudioHelper initListAdAu=" + datalist);
    // Cleared before the switch is read, so a disabled feature leaves an empty rotation and getAd
    // returns null.
    ListTypeAdUse.clear();
    if (!audioEnabled()) return;
    std::vector<std::string_view> entries;
    std::string_view rest = datalist;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        if (!entry.empty()) entries.push_back(entry);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Only a list without entries falls back to the scene's adapters. "0,1,0" with types 0 and 1
    // registered gives {0, 1, 0}, so type 0 gets two turns out of three; with only type 1
    // registered it gives {1}.
    if (entries.empty()) {
        addRes2Use();
    } else {
        for (std::string_view entry : entries) {
            int type = 0;
            if (parseInt(entry, type) && listAdUse_.count(type)) ListTypeAdUse.push_back(type);
        }
    }
    // The new rotation may be shorter than the one the cursor was walking.
    if (idxShow >= int(ListTypeAdUse.size())) idxShow = 0;
}

void AdAudioHelper::addRes2Use() {
    ListTypeAdUse.clear();
    for (const auto& h : listAdRes)
        if (BaseAdAudio* ad = h.get()) ListTypeAdUse.push_back(int(ad->typeAdAudio));
}

void AdAudioHelper::onShowAd(BaseAdAudio*) { tShowAd = SdkUtil::CurrentTimeMilis(); }
void AdAudioHelper::onCloseAd(BaseAdAudio*) { tShowAd = SdkUtil::CurrentTimeMilis(); }

bool AdAudioHelper::isOverTimeShow() const {
    // Widened to 64 bits before the multiplication, so a large stored number of seconds cannot
    // overflow. The default 90 gives 90000 ms, and a tShowAd of 0 lies so far back that the first
    // request passes.
    const std::int64_t gap = std::int64_t(PlayerPrefs::GetInt("cf_adaudio_deltatime", 90)) * 1000;
    return SdkUtil::CurrentTimeMilis() - tShowAd >= gap;
}

BaseAdAudio* AdAudioHelper::getAd() {
    const std::size_t tries = ListTypeAdUse.size();
    // At most one full round, so the walk ends even if no adapter can show.
    for (std::size_t i = 0; i < tries; ++i) {
        if (idxShow < 0 || idxShow >= int(ListTypeAdUse.size())) idxShow = 0;
        const int type = ListTypeAdUse[std::size_t(idxShow)];
        // The cursor moves before the adapter is tested, so the next request starts one place
        // further. In {0, 1, 0} with idxShow 2, type 0 is tried and the cursor wraps to 0.
        ++idxShow;
        if (idxShow >= int(ListTypeAdUse.size())) idxShow = 0;
        auto it = listAdUse_.find(type);
        if (it == listAdUse_.end()) continue;
        BaseAdAudio* ad = it->second.get();
        if (ad && ad->isShow()) return ad;
    }
    return nullptr;
}

// cofullDefault counts only while "cf_adaudio_cofull" is not stored; a stored value applies to
// both kinds of show.
template <typename ShowFn>
void AdAudioHelper::request(int cofullDefault, ShowFn&& showOn) {
    const int countFull = PlayerPrefs::GetInt("count_full_4_point", 0);
    const int cofull = PlayerPrefs::GetInt("cf_adaudio_cofull", cofullDefault);
    Debug::Log(fmt::format("mysdk: adau AdAudioHelper show cofuu={}, cf={}", countFull, cofull));
    AdAudioHelper* me = Instance;
    if (!me) return;
    const bool overTime = me->isOverTimeShow();
    // The comparison is strict: a limit of 3 needs a count of at least 4.
    if (overTime && countFull > cofull && audioEnabled()) {
        if (BaseAdAudio* ad = me->getAd()) showOn(*ad);
        return;
    }
    Debug::Log(fmt::format("mysdk: adau AdAudioHelper show cf time={}", overTime ? "True" : "False"));
}

void AdAudioHelper::show(platform::ui::Canvas* cv, platform::ui::RectTransform* rectTf) {
    request(0, [&](BaseAdAudio& ad) { ad.show(cv, rectTf); });
}

void AdAudioHelper::show(int xOffset, int yOffset, int size) {
    request(3, [&](BaseAdAudio& ad) { ad.show(xOffset, yOffset, size); });
}

void AdAudioHelper::hide() {
    AdAudioHelper* me = Instance;
    if (!me) return;
    for (auto& [type, h] : me->listAdUse_)
        if (BaseAdAudio* ad = h.get()) ad->hideAds();
}

void AdAudioHelper::close() {
    AdAudioHelper* me = Instance;
    if (!me) return;
    for (auto& [type, h] : me->listAdUse_)
        if (BaseAdAudio* ad = h.get()) ad->close();
}

void AdAudioHelper::onShowCmp(int state, const std::string& des) {
    if (state == 0) {
        onShowCmpNative();
    } else if (state == 1 && des.size() >= 6) {
        PlayerPrefs::SetString("mem_iab_tcv2", des);
        onCMPOK(des);
    }
}

void AdAudioHelper::onShowCmpNative() {
    for (auto& [type, h] : listAdUse_)
        if (BaseAdAudio* ad = h.get()) ad->onShowCmpNative();
}

void AdAudioHelper::onCMPOK(const std::string& iABTCv2String) {
    for (auto& [type, h] : listAdUse_)
        if (BaseAdAudio* ad = h.get()) ad->onCMPOK(iABTCv2String);
}

}  // namespace davazi::sdk
