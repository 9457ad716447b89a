/*
 * Holds the product table of the purchases and answers questions about it, hands out the daily
 * parts of packs and remembers prices. Awake loads the table and picks the list for the stored
 * country, or "default"; the queries, the daily check and the price memory all work on that list
 * and do little or nothing without it. checkTime4FakeSub first makes sure a server time is at
 * hand, then checkFakeSub compares it with each pack's purchase and last grant days. Grants leave
 * through static events that other code subscribes to.
 */
#include "commerce/InappHelper.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commerce/DeviceClock.h"
#include "commerce/HandleSub.h"
#include "commerce/InappUtil.h"
#include "foundation/CountryCodeUtil.h"
#include "foundation/GameHelper.h"
#include "foundation/SaturatingInt.h"
#include "foundation/SdkUtil.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Resources.h"
#include "sdk_hub/ApiManager.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using platform::Debug;
using platform::PlayerPrefs;

platform::Event<const std::string&, int> InappHelper::SubCallback;
platform::Event<const std::string&, int> InappHelper::FakeSubDailyCallback;

TANDREL_PROCESS_RESET(resetInappHelperStatics) {
    InappHelper::Instance = nullptr;
    InappHelper::tableHttpsOnly = true;
    InappHelper::SubCallback.clear();
    InappHelper::FakeSubDailyCallback.clear();
}

namespace {

constexpr std::int64_t kPendingPurchaseSeconds = 1200;
constexpr std::int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of its year and needs no
    // special case. For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4
    // * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted by 399 to round down
    // to their era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Zero-based day from 1 March: (153 * k + 2) / 5 gives 0, 31, 61, 92 for k = 0 to 3, the days
    // before March, April, May and June.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The calendar day of a stored day number (year * 365 + day of year), as days
// since 1970. The stored form gives 31 December of a leap year the number of the
// next 1 January; such a value reads as that 1 January.
std::int64_t serialOfDayNumber(std::int32_t n) {
    // One is taken off before dividing so that day 365 stays in its own year: 2023 * 365 + 365 is
    // 738760, which reads as year 2023, day 365. Without it the result would be year 2024, day 0.
    const std::int64_t year = (std::int64_t(n) - 1) / 365;
    const std::int64_t doy = (std::int64_t(n) - 1) % 365 + 1;
    return daysFromCivil(year, 1, 1) + doy - 1;
}

// No separator is added between the two, so the file name must bring its own leading slash, as
// "/files" does in savePrice.
std::string persistent(const char* file) { return platform::Application::persistentDataPath() + file; }

}  // namespace

std::int32_t InappHelper::dayNumber(int year, int dayOfYear) { return year * 365 + dayOfYear; }

// The retry in checkTime4FakeSub is booked through Invoke by this name, so the two strings must
// stay equal.
InappHelper::InappHelper() { registerMethod("checkTime4FakeSub", [this] { checkTime4FakeSub(); }); }

void InappHelper::Awake() {
    // A duplicate component returns before loading, so it neither takes over Instance nor reads a
    // table.
    if (Instance) return;
    Instance = this;
    CurrStatePurchase = 0;
    tCurrPurchase = 0;
    loadTables();
}

void InappHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// A downloaded table that does not read gives way to the shipped one, so the
// purchases never lose their table to a bad download.
void InappHelper::loadTables() {
    std::string text;
    const std::string file = persistent(kTableFile);
    try {
        if (platform::Files::exists(file)) text = platform::Files::readText(file);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: IAP product table file unreadable: ") + e.what());
        text.clear();
    }
    auto parse = [](const std::string& doc, const char* source) -> std::optional<InappCountries> {
        // Parsed into a local, so a document that fails halfway leaves nothing behind in listAll.
        InappCountries read;
        try {
            InappUtil::parserDataSkus(doc, read);
            return read;
        } catch (const std::exception& e) {
            Debug::LogError(std::string("mysdk: IAP ") + source + " product table rejected: " + e.what());
            return std::nullopt;
        }
    };
    std::optional<InappCountries> tables;
    // A text of nine characters or fewer, which includes a missing or unreadable file, goes
    // straight to the shipped table without a rejection in the log.
    if (text.size() > 9) tables = parse(text, "downloaded");
    if (!tables) {
        const auto shipped = platform::Resources::LoadText(kTableResource);
        if (shipped) {
            tables = parse(*shipped, "shipped");
        } else {
            Debug::LogError(std::string("mysdk: IAP product table resource missing: ") + kTableResource);
        }
    }
    listAll = tables ? std::move(*tables) : InappCountries{};
    const std::string country = CountryCodeUtil::convertToCountryCode(PlayerPrefs::GetString("mem_countryCode", ""));
    auto it = listAll.find(country);
    if (it == listAll.end()) it = listAll.find("default");
    if (it != listAll.end()) {
        listCurr_ = it->second;
    } else {
        listCurr_.reset();
        // Logged only when a table was read; a missing or rejected one has already been reported
        // above.
        if (tables) Debug::LogError("mysdk: IAP product table has neither " + country + " nor default");
    }
}

std::shared_ptr<PkgObject> InappHelper::product(const std::string& id) const {
    // Null when there is no table. Most queries below turn a null product into 0, false or a null
    // pointer; GetPurchaseDate throws instead.
    return listCurr_ ? listCurr_->byId(id) : nullptr;
}

// ---- Purchases ----

bool InappHelper::BuyPackage(const std::string& skuid, const std::string& where,
                             std::function<void(const PurchaseCallback&)> cb) {
    buyWhere = where;
    if (product(skuid)) {
        const std::int64_t now = DeviceClock::localMillis();
        // now is in milliseconds and tCurrPurchase in seconds, hence the division. With a nonzero
        // state and a start at second 1000, calls are refused until second 2200. An unread clock
        // gives 0 and so a difference below the limit, which also refuses.
        if (CurrStatePurchase != 0 && now / 1000 - tCurrPurchase < kPendingPurchaseSeconds) {
            Debug::LogError("mysdk: IAP err in pre processing");
            return false;
        }
        _callback = std::move(cb);
        return false;
    }
    if (!skuid.empty()) Debug::LogError("mysdk: IAP err " + skuid);
    return false;
}

bool InappHelper::BuySubscription(const std::string& skuid, const std::string& where,
                                  std::function<void(const PurchaseCallback&)> cb) {
    if (HandleSub* subs = _handleSub.get(); subs && subs->hasSub(skuid)) return false;
    BuyPackage(skuid, where, std::move(cb));
    return false;
}

void InappHelper::RestorePurchases() {
    Debug::Log("mysdk: IAP RestorePurchases Click ...");
    Debug::Log("mysdk: IAP RestorePurchases FAIL. Not initialized.");
}

void InappHelper::initIap() { Debug::Log("mysdk: IAP Start4"); }

// No policy or terms-of-use page is configured: nothing is opened for an empty address.
void InappHelper::onclickPolicy() { Debug::Log("mysdk: IAP no policy page configured"); }
void InappHelper::onclickTermsofuse() { Debug::Log("mysdk: IAP no terms-of-use page configured"); }

bool InappHelper::isPurchase() { return PlayerPrefs::GetInt("iap_isPurchase", 0) != 0; }

// ---- Table queries ----

InappRcvObject* InappHelper::getReceiver(const std::string& skuId) {
    const auto p = product(skuId);
    // Points into the product owned by the table, so it must not be kept across a loadTables call,
    // which replaces the table.
    return p ? &p->rcv : nullptr;
}

std::int32_t InappHelper::getMoneyRcv(const std::string& skuId, const std::string& key) {
    const auto p = product(skuId);
    return p ? p->rcv.getMoney(key) : 0;
}

std::int32_t InappHelper::getItemRcv(const std::string& skuId, const std::string& key) {
    const auto p = product(skuId);
    return p ? p->rcv.getItem(key) : 0;
}

std::shared_ptr<InappRcvItemsObject> InappHelper::getEquipmentRcv(const std::string& skuId, const std::string& key) {
    const auto p = product(skuId);
    return p ? p->rcv.getEquipment(key) : nullptr;
}

bool InappHelper::getRemoveAllAds(const std::string& skuId) {
    const auto p = product(skuId);
    // Mask 6 accepts bits 2 and 4, and 4 is the one HandleSub tests for subscriptions. A value of
    // 1 is false here but true in getRemoveAdsFull, which accepts anything above 0.
    return p && (p->rcv.removeads & 6) != 0;
}

bool InappHelper::getRemoveAdsFull(const std::string& skuId) {
    const auto p = product(skuId);
    return p && p->rcv.removeads > 0;
}

std::int32_t InappHelper::getPointVip(const std::string& skuId) {
    const auto p = product(skuId);
    return p ? p->vip : 0;
}

std::int32_t InappHelper::getDayReward(const std::string& skuId) {
    const auto p = product(skuId);
    return p ? p->periodSub : 0;
}

std::int32_t InappHelper::GetPurchaseDate(const std::string& sku) {
    const auto p = product(sku);
    // 0 is a real answer, being what checkFakeSub stores for a pack out of date, so an unknown
    // product is reported by throwing.
    if (!p) throw std::out_of_range("mysdk: IAP no product " + sku);
    return p->dayPurchased;
}

// ---- Grants ----

void InappHelper::handleSub(const std::string& skuid, int dayRcv) {
    // Without a subscriber the grant is dropped although HandleSub still records it as given, so
    // subscribers have to be attached before the checks run. The same holds for handleFakeSub.
    if (!SubCallback.empty()) SubCallback.raise(skuid, dayRcv);
}

void InappHelper::handleFakeSub(const std::string& skuid, int dayRcv) {
    if (!FakeSubDailyCallback.empty()) FakeSubDailyCallback.raise(skuid, dayRcv);
}

// ---- Daily packs ----

void InappHelper::checkTime4FakeSub() {
    Debug::Log("mysdk: IAP checkTime4FakeSub");
    countTryCheckFakeSub += 1;
    if (!listCurr_) return;
    // The server is asked only if some pack is running: type 0, with a period and a purchase day.
    // checkFakeSub applies the same three conditions.
    bool running = false;
    for (const auto& p : listCurr_->products)
        if (p->typeInapp == 0 && p->periodSub > 0 && p->dayPurchased > 0) running = true;
    if (!running) return;
    SDKManager* sdk = SDKManager::Instance;
    if (!sdk) return;
    // A server time fetched earlier is used as it stands, with no new request.
    if (sdk->timeOnline > 0) {
        checkFakeSub();
        return;
    }
    // The reply may come after this component is gone, so the callback holds a handle and tests it
    // rather than capturing this; the hub is looked up again for the same reason.
    Myapi::ApiManager::Instance().getTimeOnline([self = handle<InappHelper>()](bool ok, std::int64_t ms) {
        InappHelper* me = self.get();
        if (!me) return;
        SDKManager* hub = SDKManager::Instance;
        if (ok && hub) {
            // Whole minutes fit 32 bits where milliseconds would not: 1,700,000,000,000 ms becomes
            // 28,333,333. The local clock is stored in the same unit at the same moment.
            hub->timeOnline = std::int32_t(ms / 60000);
            hub->timeWhenGetOnline = std::int32_t(DeviceClock::localMillis() / 60000);
            me->checkFakeSub();
        } else if (me->countTryCheckFakeSub <= 3) {
            // Every call raises the count, including those that return early, and nothing here
            // lowers it. If each request fails, calls one to three book another try and the fourth
            // gives up.
            me->Invoke("checkTime4FakeSub", 60);
        }
    });
}

// One part per server day. The day of a part is counted on the calendar, so the
// two days that share a stored number at a leap year's end (31 December and
// 1 January) are two days; the stored numbers keep their form, and the calendar
// day of the last part is kept beside them ("iap_<id>_dayrcvdate", days since 1970).
void InappHelper::checkFakeSub() {
    SDKManager* sdk = SDKManager::Instance;
    if (!listCurr_ || !sdk || sdk->timeOnline <= 0) return;
    // Widened before multiplying, so the seconds cannot overflow 32 bits.
    const std::int64_t seconds = std::int64_t(sdk->timeOnline) * 60;
    const platform::DateTime date = SdkUtil::timeStamp2DateTime(seconds);
    // Two forms of the same day: today is the stored year * 365 form, todaySerial the calendar
    // count used for differences.
    const std::int32_t today = dayNumber(date.year(), date.dayOfYear());
    const std::int64_t todaySerial = seconds * 1000 / kMsPerDay;
    Debug::Log(fmt::format("mysdk: IAP checkFakeSub curr day={}:{}", today, date.toIsoString()));
    for (const auto& p : listCurr_->products) {
        if (p->typeInapp != 0 || p->periodSub <= 0 || p->dayPurchased <= 0) continue;
        const std::string key = "iap_" + p->id;
        // With a period of 7, differences 0 to 6 give parts 1 to 7 and a difference of 7 ends the
        // pack.
        const std::int64_t diff = todaySerial - serialOfDayNumber(p->dayPurchased);
        if (diff >= p->periodSub) {
            Debug::Log(fmt::format("mysdk: IAP checkFakeSub pack:{} daybuy={} out of date", p->id, p->dayPurchased));
            // Cleared in memory and in the store, so neither later checks nor the running test in
            // checkTime4FakeSub see the pack again.
            p->dayPurchased = 0;
            PlayerPrefs::SetInt(key + "_daypur", 0);
            continue;
        }
        const std::int32_t last = PlayerPrefs::GetInt(key + "_dayrcvpur", 0);
        const std::int32_t lastSerial = PlayerPrefs::GetInt(key + "_dayrcvdate", 0);
        // The calendar day decides when one is stored; older records have only the day number.
        // After a part on 31 December 2024, both days carry number 739126 and would look alike,
        // but 20088 is below 20089, so 1 January still gets its part. Using >= means a server day
        // before the last grant gives nothing.
        const bool received = lastSerial > 0 ? lastSerial >= todaySerial : last >= today;
        if (received) {
            Debug::Log(
                fmt::format("mysdk: IAP checkFakeSub pack:{} daybuy={} dayrcv={} has rcv", p->id, p->dayPurchased, last));
            continue;
        }
        Debug::Log(fmt::format("mysdk: IAP checkFakeSub pack:{} daybuy={} rcv day={}", p->id, p->dayPurchased, diff));
        p->dayRcvFakeSub = today;
        p->countRcvDaily = saturatingIncrement(p->countRcvDaily);
        PlayerPrefs::SetInt(key + "_dayrcv", p->countRcvDaily);
        PlayerPrefs::SetInt(key + "_dayrcvpur", today);
        PlayerPrefs::SetInt(key + "_dayrcvdate", std::int32_t(todaySerial));
        // Raised after the day is recorded, so a second check on that day finds the part received.
        // The part number follows the calendar: grants at differences 0 and 3 are parts 1 and 4,
        // and the missed ones are not made up.
        handleFakeSub(p->id, int(diff + 1));
    }
}

// ---- Price memory ----

void InappHelper::savePrice() {
    try {
        if (!listCurr_) return;
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        // Keyed by sku, not id, because getMemPrice looks prices up in listWithSku; if two
        // products share a sku, the later one's price is kept.
        for (const auto& p : listCurr_->products) doc[p->sku] = p->price;
        const std::string folder = platform::Application::persistentDataPath() + "/files";
        platform::Files::createDirectories(folder);
        platform::Files::writeAtomic(persistent(kPriceFile), doc.dump());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: IAP ex=") + e.what());
    }
}

// A price file that does not read is left alone: the table keeps its prices.
void InappHelper::getMemPrice() {
    // Prices are written into the loaded products, so this has to run after loadTables, and again
    // after a reload.
    if (!listCurr_) return;
    const std::string file = persistent(kPriceFile);
    try {
        if (!platform::Files::exists(file)) return;
        const auto doc = platform::parseJson(platform::Files::readText(file));
        if (!doc.is_object()) throw std::runtime_error("not an object");
        // A full pass over the values comes before the first assignment, so one bad entry rejects
        // the file without leaving some prices changed.
        for (const auto& [sku, value] : doc.items())
            if (!value.is_string() && !value.is_null()) throw std::runtime_error("price of " + sku + " is not a text");
        for (const auto& [sku, value] : doc.items()) {
            const auto it = listCurr_->listWithSku.find(sku);
            // The file may name products that the current list lacks, for instance after a change
            // of country; they are skipped.
            if (it == listCurr_->listWithSku.end()) continue;
            // A null entry clears the price to empty text rather than keeping the table's.
            it->second->price = value.is_null() ? std::string() : value.get<std::string>();
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: IAP price memory ignored: ") + e.what());
    }
}

}  // namespace davazi::sdk
