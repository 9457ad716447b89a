/*
 * Keeps the subscription records between PlayerPrefs and memory and hands out their grants.
 * CheckHasSubscription rebuilds listSubs from the type 2 products whose stored status is still
 * above 0 once loadData has applied expiry. checkHandSub then walks that list, and what it grants
 * goes out through InappHelper::handleSub. The rebuild therefore has to come before the grants and
 * before the queries, which see only listSubs. Times are whole seconds of the device clock, and 0
 * means the clock could not be read.
 */
#include "commerce/HandleSub.h"

#include <exception>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "commerce/DeviceClock.h"
#include "commerce/InappHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/SdkUtil.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

using platform::Debug;
using platform::PlayerPrefs;

TANDREL_PROCESS_RESET(resetHandleSubStatics) { HandleSub::Instance = nullptr; }

namespace {

// For log lines only: a stored stamp that cannot be converted prints as "?" instead of throwing
// out of loadData.
std::string dateText(std::int64_t stamp) {
    try {
        return SdkUtil::timeStamp2DateTime(stamp).toIsoString();
    } catch (const std::exception&) {
        return "?";
    }
}

}  // namespace

// Whole-number division keeps an unread clock at 0, which is why callers test for now <= 0.
std::int64_t HandleSub::nowSeconds() { return DeviceClock::localMillis() / 1000; }

SubResultOb::SubResultOb(std::string id, std::shared_ptr<PkgObject> product)
    : skuId(std::move(id)), objInapp(std::move(product)) {
    dayDailyRcv = purchaseDate = purchaseExpire = HandleSub::nowSeconds();
}

void SubResultOb::loadData() {
    statusSub = PlayerPrefs::GetInt(skuId + "_status", 0);
    countRcv = PlayerPrefs::GetInt(skuId + "_countRcv", 0);
    const std::string text = PlayerPrefs::GetString(skuId + "_date", "");
    Debug::Log(fmt::format("mysdk: inapp HandleSub loadData {} s={}, c={}, d={}", skuId, statusSub, countRcv, text));
    const auto parts = text::split(text, ',');
    int badForm = 0;  // 1: long enough but not three numbers; 2: too short
    // The shortest text with three numbers is five characters, such as "1,2,3"; a missing record
    // reads as empty text and lands here too.
    if (text.size() < 5) {
        badForm = 2;
    } else if (parts.size() != 3) {
        badForm = 1;
    } else {
        const auto date = text::parseInteger<std::int64_t>(parts[0]);
        const auto expire = text::parseInteger<std::int64_t>(parts[1]);
        const auto daily = text::parseInteger<std::int64_t>(parts[2]);
        // All three numbers must parse before one is assigned, so a half-readable text cannot
        // leave mixed dates behind.
        if (!date || !expire || !daily) {
            badForm = 1;
        } else {
            purchaseDate = *date;
            Debug::Log(fmt::format("mysdk: inapp HandleSub loadData {} purchaseDate={}-{}", skuId, purchaseDate,
                                   dateText(purchaseDate)));
            purchaseExpire = *expire;
            Debug::Log(fmt::format("mysdk: inapp HandleSub loadData {} purchaseExpire={}-{}", skuId, purchaseExpire,
                                   dateText(purchaseExpire)));
            dayDailyRcv = *daily;
            Debug::Log(fmt::format("mysdk: inapp HandleSub loadData {} dayDailyRcv={}-{}", skuId, dayDailyRcv,
                                   dateText(dayDailyRcv)));
            // Runs after all fields are set, because on expiry it saves the whole record; called
            // earlier it would overwrite the stored dates with the constructor's.
            checkExpire();
            return;
        }
    }
    const std::int64_t now = HandleSub::nowSeconds();
    statusSub = 0;
    countRcv = 0;
    purchaseDate = purchaseExpire = dayDailyRcv = now;
    Debug::Log(fmt::format("mysdk: inapp HandleSub loadData {} {} purchaseDate={} purchaseExpire={} dayDailyRcv={}",
                           badForm, skuId, purchaseDate, purchaseExpire, dayDailyRcv));
}

void SubResultOb::saveData() {
    // The order purchase, expiry, last grant is the one loadData reads back by position.
    const std::string date = fmt::format("{},{},{}", purchaseDate, purchaseExpire, dayDailyRcv);
    PlayerPrefs::SetString(skuId + "_date", date);
    PlayerPrefs::SetInt(skuId + "_countRcv", countRcv);
    PlayerPrefs::SetInt(skuId + "_status", statusSub);
    Debug::Log(fmt::format("mysdk: inapp HandleSub saveData {} s={}, c={}, d={}", skuId, statusSub, countRcv, date));
}

// An unread clock (0) decides nothing.
void SubResultOb::checkExpire() {
    const std::int64_t now = HandleSub::nowSeconds();
    if (now <= 0) return;
    // The expiry second itself already counts as expired. Only the status changes; the count and
    // dates stay in the record.
    if (now >= purchaseExpire) {
        statusSub = 0;
        saveData();
    }
}

void HandleSub::Awake() {
    // The first component to wake keeps the role, and OnDestroy clears the pointer only for that
    // one, so destroying a duplicate leaves it intact.
    if (!Instance) Instance = this;
}

void HandleSub::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HandleSub::checkStartSub() { CheckHasSubscription(); }

void HandleSub::CheckHasSubscription() {
    Debug::Log("mysdk: inapp HandleSub CheckHasSubscription");
    // Cleared before the table is looked up, so without a helper or a table no subscription counts
    // as held.
    listSubs.clear();
    InappHelper* inapp = InappHelper::Instance;
    if (!inapp || !inapp->listCurr()) return;
    for (const auto& p : inapp->listCurr()->products) {
        if (p->typeInapp != 2) continue;
        auto sub = std::make_shared<SubResultOb>(p->id, p);
        sub->loadData();
        if (sub->statusSub > 0) {
            Debug::Log("mysdk: inapp HandleSub CheckHasSubscription add sub=" + p->id);
            listSubs[p->id] = sub;
        }
    }
}

void HandleSub::checkHandSub() {
    // The first grant goes first: it moves status 1 to 2 and stamps today, so the daily pass right
    // after it finds no new day and does not grant twice.
    handleFirstSub();
    handleDailySub();
}

void HandleSub::handleFirstSub() {
    const std::int64_t now = nowSeconds();
    for (const auto& [id, sub] : listSubs) {
        Debug::Log(
            fmt::format("mysdk: inapp HandleSub handleFirstSub:{} status={}, rcv={}", id, sub->statusSub, sub->countRcv));
        if (sub->statusSub != 1) continue;
        // Without a clock the grant would carry no valid time: it waits for the next check.
        if (now <= 0) continue;
        sub->statusSub = 2;
        // A record that already counts a grant becomes active without receiving the first one
        // again.
        if (sub->countRcv == 0) {
            Debug::Log("mysdk: inapp HandleSub handleFirstSub: RCV " + id);
            sub->countRcv = 1;
            sub->dayDailyRcv = now;
            InappHelper::handleSub(id, 1);
        }
        sub->saveData();
    }
}

void HandleSub::handleDailySub() {
    for (const auto& [id, sub] : listSubs) {
        Debug::Log(
            fmt::format("mysdk: inapp HandleSub handleDailySub:{} status={}, rcv={}", id, sub->statusSub, sub->countRcv));
        if (sub->statusSub <= 0 || sub->countRcv < 0) continue;
        const std::int32_t period = sub->objInapp ? sub->objInapp->periodSub : 0;
        // A missing product gives period 0 and so no grant. With period 7 the first grant makes
        // countRcv 1 and six daily ones bring it to 7; the last of them sets status 0. Days
        // without a check are not made up, since each pass grants at most once and restamps the
        // date.
        if (!isRcvSubOfDay(sub->dayDailyRcv) || sub->countRcv >= period) continue;
        sub->countRcv += 1;
        sub->dayDailyRcv = nowSeconds();
        Debug::Log(fmt::format("mysdk: inapp HandleSub handleDailySub: RCV {} dayDailyRcv={}", id, sub->dayDailyRcv));
        if (sub->countRcv >= period) sub->statusSub = 0;
        sub->saveData();
        // The day number comes from the grant and purchase dates, not from countRcv, so the two
        // can differ. The record is saved before the grant is raised.
        InappHelper::handleSub(id, SdkUtil::SubDay(sub->dayDailyRcv, sub->purchaseDate) + 1);
    }
}

// Both dates are read from the same local clock, so they are compared in one zone.
bool HandleSub::isRcvSubOfDay(std::int64_t tmpRcv) const {
    const std::int64_t now = nowSeconds();
    if (now <= 0) return false;
    try {
        const platform::DateTime today = SdkUtil::timeStamp2DateTime(now);
        const platform::DateTime last = SdkUtil::timeStamp2DateTime(tmpRcv);
        // The largest differing unit decides: from 31 December 2024 to 1 January 2025 the year
        // answers true, though day 1 is less than 31. A clock set back to an earlier date gives
        // false.
        if (last.year() != today.year()) return last.year() < today.year();
        if (last.month() != today.month()) return last.month() < today.month();
        return last.day() < today.day();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: inapp HandleSub bad stamp: ") + e.what());
        return false;
    }
}

bool HandleSub::hasSub(const std::string& skuid) const { return listSubs.count(skuid) > 0; }

bool HandleSub::isExpired(const std::string& skuid) const {
    const auto it = listSubs.find(skuid);
    if (it == listSubs.end() || it->second->statusSub == 0) return true;
    const std::int64_t now = nowSeconds();
    // As in checkExpire, an unread clock expires nothing; an unknown id or status 0 has already
    // returned true above.
    if (now <= 0) return false;
    return now >= it->second->purchaseExpire;
}

void HandleSub::checkHasSubContainRemoveAds() {
    // One held subscription with bit 4 in removeads is enough to keep the ads setting. An empty
    // listSubs falls through to the reset, so the list must be rebuilt first.
    for (const auto& [id, sub] : listSubs)
        if (sub->statusSub > 0 && sub->objInapp && (sub->objInapp->rcv.removeads & 4) != 0) return;
    AdsHelper::resetAdsSub();
}

}  // namespace davazi::sdk
