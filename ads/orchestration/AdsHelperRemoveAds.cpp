// Remove-ads word and ad-free windows of the ads hub.
//
// Three independent reasons to show fewer ads:
//  - the remove-ads word "key_mem_rm_ads" (bits: 1 and 2 permanent, 4 carried by a
//    subscription; 2 or 4 also skip rewarded ads);
//  - a remove-ads interval of some hours, measured on the online clock: the last
//    online reading (SDKManager::timeOnline, minutes) and the local minute it was
//    taken at (SDKManager::timeWhenGetOnline) let the local clock track the
//    online minute between readings;
//  - a no-ads time of 240 minutes from "time_start_noads_fi".
//
// Local minutes are GameHelper::CurrentTimeMilisReal() / 60000, online minutes the
// online clock's milliseconds / 60000. Minute values are stored as 32-bit ints;
// every sum and difference is taken in 64 bits. A failure of the local clock's
// plugin call is left to the caller of the gate.
#include <cstdint>
#include <utility>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace {

constexpr const char* kKeyRemoveAds = "key_mem_rm_ads";
constexpr const char* kKeyIntervalLength = "ads_remove_inval";
constexpr const char* kKeyIntervalBegin = "ads_remove_inval_tbegin";
constexpr const char* kKeyNoAdsStart = "time_start_noads_fi";

constexpr std::int64_t kMillisPerMinute = 60000;
constexpr std::int64_t kNoAdsMinutes = 240;
// checkRemoveAdsInterval asks again while it has asked this many times or fewer.
constexpr int kMaxRetryCount = 3;
constexpr float kRetryDelaySeconds = 60.0f;

using platform::PlayerPrefs;

std::int64_t localMinute() { return GameHelper::CurrentTimeMilisReal() / kMillisPerMinute; }

// Keeps the online reading: the online minute and the local minute it was taken at.
void storeOnlineReading(std::int64_t onlineMillis) {
    SDKManager* sdk = SDKManager::Instance;
    if (!sdk) return;
    sdk->timeOnline = static_cast<std::int32_t>(onlineMillis / kMillisPerMinute);
    sdk->timeWhenGetOnline = static_cast<std::int32_t>(localMinute());
}

}  // namespace

// ---------------------------------------------------------------- remove-ads word

bool AdsHelper::isRemoveAds(int flagCheckGift) {
    const int word = PlayerPrefs::GetInt(kKeyRemoveAds, 0);
    if (flagCheckGift == 1) return (word & 6) != 0;
    return word > 0;
}

void AdsHelper::setRemoveAds(int flag) {
    const int word = PlayerPrefs::GetInt(kKeyRemoveAds, 0) | flag;
    PlayerPrefs::SetInt(kKeyRemoveAds, word);
    GameHelper::setRemoveAds4OpenAds(true);
    if (Instance) {
        Instance->hideBanner();
        Instance->hideBannerCollapse(false);
        Instance->hideBannerRect();
    }
}

void AdsHelper::resetAdsSub() {
    const int word = PlayerPrefs::GetInt(kKeyRemoveAds, 0);
    PlayerPrefs::SetInt(kKeyRemoveAds, word & 3);
}

// ---------------------------------------------------------------- remove-ads interval

void AdsHelper::removeAdsWithTimeInterval(int timeIntervalInHour, std::function<void(bool)> result) {
    Myapi::ApiManager::Instance().getTimeOnline(
        [timeIntervalInHour, result = std::move(result)](bool ok, std::int64_t onlineMillis) {
            if (result) result(ok);
            if (!ok) return;
            storeOnlineReading(onlineMillis);
            const std::int64_t lengthMinutes = static_cast<std::int64_t>(timeIntervalInHour) * 60;
            PlayerPrefs::SetInt(kKeyIntervalLength, static_cast<std::int32_t>(lengthMinutes));
            PlayerPrefs::SetInt(kKeyIntervalBegin,
                                static_cast<std::int32_t>(onlineMillis / kMillisPerMinute));
        });
}

void AdsHelper::checkRemoveAdsInterval() {
    if (PlayerPrefs::GetInt(kKeyIntervalLength, 0) <= 0) return;
    ++countTryCheckRemoveInterval;
    Myapi::ApiManager::Instance().getTimeOnline([self = handle<AdsHelper>()](bool ok, std::int64_t onlineMillis) {
        if (ok) {
            storeOnlineReading(onlineMillis);
            return;
        }
        AdsHelper* hub = self.get();
        if (hub && hub->countTryCheckRemoveInterval <= kMaxRetryCount)
            hub->Invoke("checkRemoveAdsInterval", kRetryDelaySeconds);
    });
}

bool AdsHelper::isRemoveAdsInterval() {
    const std::int64_t length = PlayerPrefs::GetInt(kKeyIntervalLength, 0);
    SDKManager* sdk = SDKManager::Instance;
    const std::int64_t online = sdk ? sdk->timeOnline : -1;
    if (length < 1 || online < 1 || cfStatusRemoveAdsInterval != 1) return false;
    const std::int64_t readAt = sdk->timeWhenGetOnline;
    const std::int64_t now = localMinute();
    if (now <= readAt) return false;
    const std::int64_t end = PlayerPrefs::GetInt(kKeyIntervalBegin, 0) + length;
    if (end <= online) return false;
    return now - readAt < end - online;
}

// ---------------------------------------------------------------- no-ads time

void AdsHelper::setStartTimeNoAds() {
    PlayerPrefs::SetInt(kKeyNoAdsStart, static_cast<std::int32_t>(localMinute()));
}

bool AdsHelper::isNoAdsTime() {
    const std::int64_t start = PlayerPrefs::GetInt(kKeyNoAdsStart, 0);
    return localMinute() - start <= kNoAdsMinutes;
}

}  // namespace davazi::sdk
