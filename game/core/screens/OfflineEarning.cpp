/*
 * Turns the time since the last check into a coin offer. Check reads the stored moment, replaces
 * it with the current one, and for at least one whole hour opens the popup with rewardCoin set.
 * Claim or DoubleReward later pays from that field, so the amount stays as computed at the check
 * even if the level changes meanwhile.
 */
#include "game/core/screens/OfflineEarning.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "foundation/SdkUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/save/DataManager.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/world/Tween.h"

namespace Tovu {

using davazi::sdk::AD_State;
using davazi::sdk::AdsHelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::SdkUtil;
using platform::DateTime;
using platform::DateTimeKind;
using platform::PlayerPrefs;

namespace {

constexpr const char* kTimeLogged = "time_logged";
constexpr std::int64_t kTicksPerHour = platform::TimeSpan::TicksPerSecond * 3600;

// Negative values become 0 and values past the int maximum stop there, so a payout cannot wrap
// round.
int clampToInt(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
}

// The stored moment, or none when the text is not a UTC instant in the form we write.
bool readStored(const std::string& text, DateTime& out) {
    try {
        DateTime t = DateTime::ParseIso(text);
        // A local time would shift the span by the zone offset, so only UTC is accepted; `out` is
        // written on success only.
        if (t.kind() != DateTimeKind::Utc) return false;
        out = t;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void playCollect() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("collect_coin", 1.0f, 0.0f);
}

void pay(int amount) {
    if (DataManager* dm = DataManager::Instance()) dm->AddCoin(amount, 1.0f, "offline_reward");
}

}  // namespace

std::string OfflineEarning::lastTimePref() { return PlayerPrefs::GetString(kTimeLogged, ""); }
void OfflineEarning::lastTimePref(const std::string& value) { PlayerPrefs::SetString(kTimeLogged, value); }

int OfflineEarning::RewardFor(std::int64_t hours, int level) {
    if (hours <= 0) return 0;
    // Five hours at level 3 give 5 * 3 * 180 = 2700; sixty hours count as 48 and give 25920. The
    // product is 64-bit until the clamp.
    return clampToInt(std::min<std::int64_t>(hours, kMaxHours) * level * kCoinsPerHourAndLevel);
}

void OfflineEarning::Check() {
    // Bound here because the popup's object starts hidden and Check is called on it directly.
    if (!bound_) {
        auto self = handle<OfflineEarning>();
        if (auto* b = claimBtn.get()) b->onClick.AddListener([self] {
                if (OfflineEarning* o = self.get()) o->Claim();
            });
        if (auto* b = claimDoubleBtn.get()) b->onClick.AddListener([self] {
                if (OfflineEarning* o = self.get()) o->DoubleReward();
            });
        bound_ = true;
    }

    const DateTime now = DateTime::UtcNow();
    const std::string stored = lastTimePref();
    DateTime last;
    const bool readable = !stored.empty() && readStored(stored, last);
    if (!stored.empty() && !readable)
        platform::Debug::LogWarning("OfflineEarning: unreadable \"time_logged\" \"" + stored + "\", taken as a first launch");
    // Written before the early returns, so each check starts a new span: unreadable text is
    // replaced, and part hours are not carried over. Two gaps of 40 minutes offer nothing.
    lastTimePref(now.toIsoString());
    if (!readable) return;

    // Whole hours only: 1 h 59 min counts as 1. A clock set back gives zero or less, and no offer.
    const std::int64_t hours = (now - last).ticks / kTicksPerHour;
    if (hours <= 0) return;

    gameObject().SetActive(true);
    if (platform::GameObject* body = popup.get()) {
        body->transform().setLocalScale(platform::Vector3(0, 0, 0));
        platform::Tweens::Scale(body->transform(), platform::Vector3(1, 1, 1), 1.0f).SetEase(platform::Ease::OutCubic);
    }
    rewardCoin = RewardFor(hours, GameRes::GetLevel(Level_type::Normal));
    if (auto* t = txtCoin.get()) t->text = SdkUtil::convertMoneyToString(rewardCoin);
}

void OfflineEarning::hidePopup() { gameObject().SetActive(false); }

void OfflineEarning::Claim() {
    hidePopup();
    playCollect();
    pay(rewardCoin);
}

void OfflineEarning::DoubleReward() {
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) {
        platform::Debug::LogWarning("OfflineEarning: no ads hub for the doubled reward");
        return;
    }
    auto self = handle<OfflineEarning>();
    ads->showGift("rewardcoin", GameRes::LevelCommon(),
                  [self](AD_State state) {
                      // On other outcomes the popup stays open, so the plain claim is still
                      // available.
                      if (state != AD_State::AD_REWARD_OK) return;
                      OfflineEarning* o = self.get();
                      if (!o) return;
                      o->hidePopup();
                      playCollect();
                      // Widened before doubling, since twice a large rewardCoin can exceed int.
                      pay(clampToInt(std::int64_t(o->rewardCoin) * 2));
                  },
                  true);
}

}  // namespace Tovu
