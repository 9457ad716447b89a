// The daily packs over the server day and the subscriptions over the device's
// local clock: first and daily grants, expiry, stored records that do not read,
// an unread clock, and the subscription's share of the remove-ads word.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "commerce/HandleSub.h"
#include "commerce/InappHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "sdk_hub/SdkPrefabs.h"
#include "host/sim/JavaSim.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "sdk_hub/SDKManager.h"
#include "tests/foundation/DownloadTestSupport.h"

namespace {

using davazi::sdk::HandleSub;
using davazi::sdk::InappHelper;
using davazi::sdk::SDKManager;
using host::Engine;
using host::LogCapture;
using platform::DateTime;
using platform::GameObject;
using platform::PlayerPrefs;
namespace fs = std::filesystem;

const char* kTable = R"({"default": {
  "consum": [{"id": "pack", "pkg": "sku.pack", "price": "1", "period": 7},
             {"id": "coins", "pkg": "sku.coins", "price": "1"}],
  "sub": [{"id": "vip", "pkg": "sku.vip", "price": "1", "period": 30, "receiver": {"removeads": 4}},
          {"id": "plain", "pkg": "sku.plain", "price": "1", "period": 3}]
}})";

std::int64_t utcMs(int y, int m, int d, int h = 12) {
    return DateTime(y, m, d, h, 0, 0, 0, platform::DateTimeKind::Utc).toUnixMilliseconds();
}
std::int32_t dayNumber(int y, int m, int d) {
    const DateTime t(y, m, d);
    return y * 365 + t.dayOfYear();
}

using Grant = std::pair<std::string, int>;

class GrantsTest : public dltest::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        fs::create_directories(dir / "files");
        dltest::writeFile(dir / "files" / "cf_ina_ga.txt", kTable);
    }
    void build(bool withSdk = false) {
        if (withSdk) {
            davazi::sdk::registerSdkPrefabs();
            sdk = GameObject::Create("SDKManager")->AddComponent<SDKManager>();
        }
        inapp = GameObject::Create("InappHelper")->AddComponent<InappHelper>();
        subs = GameObject::Create("HandleSub")->AddComponent<HandleSub>();
        inapp->_handleSub = subs->handle<HandleSub>();
        Engine::step();
        InappHelper::SubCallback.subscribe([this](const std::string& id, int day) { subGrants.emplace_back(id, day); });
        InappHelper::FakeSubDailyCallback.subscribe(
            [this](const std::string& id, int day) { packGrants.emplace_back(id, day); });
    }
    // The daily-pack check on the server day of `ms`.
    void packCheckAt(std::int64_t ms) {
        sdk->timeOnline = std::int32_t(ms / 60000);
        inapp->checkFakeSub();
    }
    static void storeSub(const std::string& id, int status, int count, const std::string& date) {
        PlayerPrefs::SetInt(id + "_status", status);
        PlayerPrefs::SetInt(id + "_countRcv", count);
        PlayerPrefs::SetString(id + "_date", date);
    }
    static std::int64_t nowLocalSeconds() { return platform::Time::localMillis() / 1000; }

    SDKManager* sdk = nullptr;
    InappHelper* inapp = nullptr;
    HandleSub* subs = nullptr;
    std::vector<Grant> subGrants, packGrants;
};

TEST_F(GrantsTest, DailyPackGrantsOncePerServerDayUntilItsPeriodEnds) {
    const std::int32_t d = dayNumber(2025, 3, 10);
    PlayerPrefs::SetInt("iap_pack_daypur", d);
    build(true);
    packCheckAt(utcMs(2025, 3, 10));
    packCheckAt(utcMs(2025, 3, 10, 20));  // same day: nothing
    EXPECT_TRUE(LogCapture::contains("has rcv"));
    packCheckAt(utcMs(2025, 3, 13));      // days missed are not made up
    packCheckAt(utcMs(2025, 3, 16));      // day 7, the last
    EXPECT_EQ(packGrants, (std::vector<Grant>{{"pack", 1}, {"pack", 4}, {"pack", 7}}));
    EXPECT_EQ(PlayerPrefs::GetInt("iap_pack_dayrcv", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("iap_pack_dayrcvpur", 0), dayNumber(2025, 3, 16));

    packCheckAt(utcMs(2025, 3, 17));  // over
    EXPECT_EQ(packGrants.size(), 3u);
    EXPECT_EQ(PlayerPrefs::GetInt("iap_pack_daypur", -1), 0);
    EXPECT_EQ(inapp->listCurr()->byId("pack")->dayPurchased, 0);
    EXPECT_TRUE(LogCapture::contains("mysdk: IAP checkFakeSub pack:pack daybuy=" + std::to_string(d) + " out of date"));
}

TEST_F(GrantsTest, DailyPackCountAtTheLargestValueStaysThere) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    PlayerPrefs::SetInt("iap_pack_daypur", dayNumber(2025, 3, 10));
    PlayerPrefs::SetInt("iap_pack_dayrcv", kMax);  // an edited store
    build(true);
    packCheckAt(utcMs(2025, 3, 11));
    EXPECT_EQ(packGrants, (std::vector<Grant>{{"pack", 2}}));
    EXPECT_EQ(PlayerPrefs::GetInt("iap_pack_dayrcv", 0), kMax);
}

TEST_F(GrantsTest, DailyPackCountsBothDaysAcrossALeapYearsEnd) {
    // 31 December 2024 and 1 January 2025 share a stored day number.
    ASSERT_EQ(dayNumber(2024, 12, 31), dayNumber(2025, 1, 1));
    PlayerPrefs::SetInt("iap_pack_daypur", dayNumber(2024, 12, 30));
    build(true);
    packCheckAt(utcMs(2024, 12, 30));
    packCheckAt(utcMs(2024, 12, 31));
    packCheckAt(utcMs(2025, 1, 1));
    packCheckAt(utcMs(2025, 1, 1, 22));
    packCheckAt(utcMs(2025, 1, 2));
    EXPECT_EQ(packGrants, (std::vector<Grant>{{"pack", 1}, {"pack", 2}, {"pack", 3}, {"pack", 4}}));
}

TEST_F(GrantsTest, DailyPackCheckAsksForTheServerTimeFourTimesAtMost) {
    PlayerPrefs::SetInt("iap_pack_daypur", dayNumber(2025, 1, 15));
    build(true);
    sdk->timeOnline = 0;
    // No API manager in the scene: every server-time request fails at once.
    inapp->checkTime4FakeSub();
    Engine::runFor(300, 0.25f);
    EXPECT_EQ(LogCapture::count("mysdk: IAP checkTime4FakeSub"), 4u);
    EXPECT_TRUE(packGrants.empty());

    // With the server time known the grant follows at once.
    sdk->timeOnline = std::int32_t(utcMs(2025, 1, 15) / 60000);
    inapp->checkTime4FakeSub();
    EXPECT_EQ(packGrants, (std::vector<Grant>{{"pack", 1}}));
}

TEST_F(GrantsTest, SubscriptionListHoldsBoughtAndActiveRecords) {
    const std::int64_t now = nowLocalSeconds();
    const std::string future = std::to_string(now - 100) + "," + std::to_string(now + 1) + "," + std::to_string(now - 100);
    storeSub("vip", 2, 3, future);
    storeSub("plain", 1, 0, std::to_string(now - 10) + "," + std::to_string(now) + "," + std::to_string(now - 10));
    build();
    subs->checkStartSub();
    // "plain" expired at this very second: saved as not held and left out.
    EXPECT_TRUE(subs->hasSub("vip"));
    EXPECT_FALSE(subs->hasSub("plain"));
    EXPECT_EQ(PlayerPrefs::GetInt("plain_status", -1), 0);
    EXPECT_FALSE(subs->isExpired("vip"));
    EXPECT_TRUE(subs->isExpired("plain"));
    // A held subscription is not bought again.
    EXPECT_FALSE(inapp->BuySubscription("vip", "shop", [](const auto&) {}));
    EXPECT_FALSE(inapp->_callback);
}

TEST_F(GrantsTest, StoredTextThatDoesNotReadResetsOnlyThatRecord) {
    struct Case {
        std::string date;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"", "loadData 2 vip"},
        {"1,2", "loadData 2 vip"},
        {"12345,67890", "loadData 1 vip"},
        {"12,abc,34", "loadData 1 vip"},
        {"12,99999999999999999999,34", "loadData 1 vip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Engine::reset(settings());
        subGrants.clear();
        packGrants.clear();
        const std::int64_t now = nowLocalSeconds();
        storeSub("vip", 2, 1, c.date);
        storeSub("plain", 2, 1, std::to_string(now) + "," + std::to_string(now + 999) + "," + std::to_string(now));
        build();
        subs->checkStartSub();
        EXPECT_TRUE(LogCapture::contains(c.line));
        EXPECT_FALSE(subs->hasSub("vip"));
        EXPECT_TRUE(subs->hasSub("plain"));  // the rebuild went on
        // Nothing was saved for the reset record.
        EXPECT_EQ(PlayerPrefs::GetString("vip_date", "?"), c.date);
        EXPECT_EQ(PlayerPrefs::GetInt("vip_status", -1), 2);
    }
}

TEST_F(GrantsTest, FirstGrantThenOneGrantPerNewLocalDay) {
    const std::int64_t now = nowLocalSeconds();
    const std::int64_t day = 86400;
    storeSub("vip", 1, 0, std::to_string(now) + "," + std::to_string(now + 40 * day) + "," + std::to_string(now));
    build();
    subs->checkStartSub();
    subs->checkHandSub();
    // The first grant only: its stamp is today.
    EXPECT_EQ(subGrants, (std::vector<Grant>{{"vip", 1}}));
    EXPECT_EQ(PlayerPrefs::GetInt("vip_status", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("vip_countRcv", 0), 1);

    Engine::background(double(day));
    subs->checkHandSub();
    EXPECT_EQ(subGrants.back(), (Grant{"vip", 2}));
    EXPECT_EQ(PlayerPrefs::GetInt("vip_countRcv", 0), 2);
    subs->checkHandSub();  // same day
    EXPECT_EQ(subGrants.size(), 2u);

    // A bought record that already had grants starts without a new first grant.
    storeSub("plain", 1, 3, std::to_string(now) + "," + std::to_string(now + 40 * day) + "," + std::to_string(now));
    subs->checkStartSub();
    subGrants.clear();
    subs->handleFirstSub();
    EXPECT_TRUE(subGrants.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("plain_status", 0), 2);
}

TEST_F(GrantsTest, LastDailyGrantUsesTheSubscriptionUp) {
    const std::int64_t now = nowLocalSeconds();
    // Bought ten days ago (within this year: the day of a grant counts 365-day years).
    const std::int64_t bought = now - 10 * 86400;
    storeSub("vip", 2, 29, std::to_string(bought) + "," + std::to_string(now + 86400) + "," + std::to_string(now - 86400));
    build();
    subs->checkStartSub();
    subs->checkHandSub();
    EXPECT_EQ(subGrants, (std::vector<Grant>{{"vip", 11}}));
    EXPECT_EQ(PlayerPrefs::GetInt("vip_status", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("vip_countRcv", 0), 30);
}

TEST_F(GrantsTest, NewDayIsTheDevicesLocalDateOnBothSides) {
    // The tests' start is 10:00 UTC; each case moves the device's zone. Stamps are
    // of the device's local clock, as the grants write them.
    struct Case {
        int offsetMinutes;
        int lastHoursAgo;
        bool newDay;
    };
    const std::vector<Case> cases = {
        {0, 9, false},    // local 10:00, last 01:00 the same day
        {0, 11, true},    // last 23:00 the day before
        {840, 1, true},   // local 00:00 of the 16th, last 23:00 of the 15th (one UTC date)
        {-660, 1, false}, // local 23:00 of the 14th, last 22:00 of the 14th (two UTC dates)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetMinutes);
        auto s = settings();
        s.utcOffsetMinutes = c.offsetMinutes;
        Engine::reset(s);
        build();
        EXPECT_EQ(subs->isRcvSubOfDay(nowLocalSeconds() - c.lastHoursAgo * 3600), c.newDay) << c.lastHoursAgo;
    }
}

TEST_F(GrantsTest, UnreadClockDecidesNothing) {
    const std::int64_t now = nowLocalSeconds();
    storeSub("vip", 2, 3, std::to_string(now - 9999) + "," + std::to_string(now - 1) + "," + std::to_string(now - 99999));
    build();
    host::sim::Java::failCall("davazi.plugin.util.TimeUtil", "getTimeLocal", "clock gone");
    subs->checkStartSub();
    // Its expiry time has passed, but without a clock nothing is decided.
    EXPECT_TRUE(subs->hasSub("vip"));
    EXPECT_EQ(PlayerPrefs::GetInt("vip_status", -1), 2);
    subs->checkHandSub();
    EXPECT_TRUE(subGrants.empty());
    EXPECT_FALSE(subs->isRcvSubOfDay(0));
    host::sim::Java::clearFailure("davazi.plugin.util.TimeUtil", "getTimeLocal");
    subs->checkStartSub();
    EXPECT_FALSE(subs->hasSub("vip"));
}

TEST_F(GrantsTest, SubscriptionAdRemovalIsWithdrawnOnlyWithoutAnActiveCarrier) {
    const std::int64_t now = nowLocalSeconds();
    const std::string live = std::to_string(now) + "," + std::to_string(now + 999) + "," + std::to_string(now);
    storeSub("vip", 2, 1, live);
    storeSub("plain", 2, 1, live);
    PlayerPrefs::SetInt("key_mem_rm_ads", 7);
    build();
    subs->checkStartSub();
    subs->checkHasSubContainRemoveAds();
    EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", 0), 7);
    subs->listSubs.at("vip")->statusSub = 0;
    subs->checkHasSubContainRemoveAds();
    EXPECT_EQ(PlayerPrefs::GetInt("key_mem_rm_ads", 0), 3);
}

}  // namespace
