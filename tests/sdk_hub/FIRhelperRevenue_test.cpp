// Ad revenue reports: the attribution service's ad-revenue reports, the delayed
// "ad_impression" event, the running total and its "Daily_Ads_Revenue" event.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/AppsFlyerSim.h"
#include "host/sim/FirebaseSim.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::FIRhelper;
using host::Engine;
using host::LogCapture;
using host::sim::AdRevenueReport;
using host::sim::Firebase;
using host::sim::LoggedEvent;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::appsflyer::MediationNetwork;
using platform::firebase::DependencyStatus;
using AppsFlyerSim = host::sim::AppsFlyer;
using Params = std::map<std::string, std::string>;

class FIRhelperRevenueTest : public EngineTest {
protected:
    // A scene with the analytics helper; with `ready` the frames run until the
    // analytics service is ready.
    FIRhelper* buildScene(bool ready = true) {
        // The dispatcher is created first and under the fixed name from its own class, so it is in
        // place before the helper's start code runs.
        GameObject::Create(platform::MainThreadDispatcher::kObjectName)
            ->AddComponent<platform::MainThreadDispatcher>();
        fir_ = GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
        if (ready) {
            // Frames run until the helper reports readiness, for at most 5 s. The check does not
            // end the test when it fails, and the helper is returned in any case, so a failure
            // here explains the ones that follow it.
            EXPECT_TRUE(Engine::runUntil([&] { return fir_->statusInitFir == 1; }, 5.0));
        } else {
            // A single frame starts the helper without waiting for the analytics service, which
            // leaves the test in the time before readiness.
            Engine::step();
        }
        return fir_;
    }
    // Lets the short delay of the analytics step pass.
    static void settle() { Engine::runFor(0.1); }

    // Returns copies in the order of logging, so a result taken before settle() does not grow
    // afterwards and has to be fetched anew.
    static std::vector<LoggedEvent> eventsNamed(const std::string& name) {
        std::vector<LoggedEvent> out;
        for (auto& e : Firebase::events())
            if (e.name == name) out.push_back(e);
        return out;
    }
    // A parameter that is absent gives "<missing>" and so fails the comparison with a readable
    // text. One of another type makes std::get throw, so each use checks the type too.
    static std::string text(const LoggedEvent& e, const std::string& name) {
        for (const auto& p : e.params)
            if (p.name == name) return std::get<std::string>(p.value);
        return "<missing>";
    }
    // Like text(), for parameters of type double; -12345 stands for an absent one, as no test
    // expects that amount.
    static double number(const LoggedEvent& e, const std::string& name) {
        for (const auto& p : e.params)
            if (p.name == name) return std::get<double>(p.value);
        return -12345;
    }
    // -1 marks a key that was never written, which keeps it apart from a total that was reset to
    // 0.
    static float key(const char* k) { return PlayerPrefs::GetFloat(k, -1.0f); }

    FIRhelper* fir_ = nullptr;
};

TEST_F(FIRhelperRevenueTest, AdmobReportsThenImpressionAndDailyEventAtThreshold) {
    buildScene();
    // The reported amount is the scaled micros divided by this number. With 1000 instead of the
    // default 1000000000, 2 micros count as 2 / 1000 = 0.002, so small inputs come near the daily
    // threshold of 0.003.
    FIRhelper::AdmobRevenewDivide = 1000;

    FIRhelper::logEventAdsPaidAdmob(0, "ca-app-pub-1/2", 3, "EUR", 2);
    // The attribution report leaves at once; analytics follow after the delay.
    auto reports = AppsFlyerSim::adRevenueReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].monetizationNetwork, "googleadmob");
    EXPECT_EQ(reports[0].mediationNetwork, MediationNetwork::GoogleAdMob);
    EXPECT_DOUBLE_EQ(reports[0].revenue, 0.002);
    // The attribution report keeps the caller's currency, while the analytics events below carry
    // "USD" for the same amount.
    EXPECT_EQ(reports[0].currency, "EUR");
    EXPECT_EQ(reports[0].parameters, (Params{{"ad_unit", "ca-app-pub-1/2"}, {"ad_type", "banner"}}));
    // Nothing has run since the call, so the impression is still waiting; only the attribution
    // report is sent within the call itself.
    EXPECT_TRUE(eventsNamed("ad_impression").empty());

    settle();
    auto impressions = eventsNamed("ad_impression");
    ASSERT_EQ(impressions.size(), 1u);
    const auto& p = impressions[0].params;
    ASSERT_EQ(p.size(), 6u);
    const std::vector<std::string> order{"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    // The parameters are compared by position, so their order is part of the contract here and not
    // just their presence.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(p[i].name, order[i]);
    EXPECT_EQ(text(impressions[0], "ad_platform"), "admob");
    EXPECT_EQ(text(impressions[0], "ad_source"), "admob");
    EXPECT_EQ(text(impressions[0], "ad_unit_name"), "ca-app-pub-1/2");
    EXPECT_EQ(text(impressions[0], "ad_format"), "banner");
    EXPECT_DOUBLE_EQ(number(impressions[0], "value"), 0.002);
    EXPECT_EQ(text(impressions[0], "currency"), "USD");
    // The AdMob total is kept in undivided units, 2 and not 0.002, and is divided when the totals
    // are added up. The other two keys hold amounts that are already divided.
    EXPECT_EQ(key("mem_paid_admob_ltv"), 2.0f);
    EXPECT_TRUE(eventsNamed("Daily_Ads_Revenue").empty());

    FIRhelper::logEventAdsPaidAdmob(0, "ca-app-pub-1/2", 3, "EUR", 2);
    settle();
    EXPECT_EQ(eventsNamed("ad_impression").size(), 2u);
    // The second report brings the total to 2 + 2 = 4, and 4 / 1000 = 0.004 is past the threshold,
    // so the event carries the whole sum and not just the last amount.
    auto daily = eventsNamed("Daily_Ads_Revenue");
    ASSERT_EQ(daily.size(), 1u);
    ASSERT_EQ(daily[0].params.size(), 2u);
    EXPECT_EQ(daily[0].params[0].name, "value");
    EXPECT_DOUBLE_EQ(number(daily[0], "value"), 0.004);
    EXPECT_EQ(text(daily[0], "currency"), "USD");
    // Sending the daily event sets all three totals to 0, including the two that this test never
    // used.
    EXPECT_EQ(key("mem_paid_admob_ltv"), 0.0f);
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.0f);
    EXPECT_EQ(key("mem_paid_iron_ltv"), 0.0f);
}

TEST_F(FIRhelperRevenueTest, AdmobFormatNamesByCode) {
    buildScene();
    // Codes without a name of their own, negative and large ones included, give an empty text. The
    // report is still sent, so there is one report and one impression for each case.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "banner"}, {1, "cl"}, {2, "rect"}, {3, "ntfull"}, {4, "full"}, {5, "gift"}, {6, ""},
        {9, ""},       {10, "openad"}, {11, "native"}, {12, ""}, {-1, ""}, {99, ""}};
    // With 1 micro each and the default divisor the 13 reports add up to about 1.3e-8, far below
    // the threshold, so no daily event gets in between.
    for (const auto& [code, name] : cases) FIRhelper::logEventAdsPaidAdmob(code, "u", 0, "USD", 1);
    settle();
    const auto reports = AppsFlyerSim::adRevenueReports();
    const auto impressions = eventsNamed("ad_impression");
    ASSERT_EQ(reports.size(), cases.size());
    ASSERT_EQ(impressions.size(), cases.size());
    // Reports and impressions both keep the order of the calls, which is why the same index can be
    // used for all three lists.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("code " + std::to_string(cases[i].first));
        EXPECT_EQ(reports[i].parameters.at("ad_type"), cases[i].second);
        EXPECT_EQ(text(impressions[i], "ad_format"), cases[i].second);
    }
}

TEST_F(FIRhelperRevenueTest, AdmobShareTruncatesTheScaledMicros) {
    buildScene();
    struct Case {
        std::int32_t percent;
        std::int64_t micros;
        std::int64_t scaled;
    };
    // The scaled value is micros * percent / 100 with the fraction cut off: 3 * 50 / 100 = 1.5
    // gives 1, and 10 * 33 / 100 = 3.3 gives 3. In the last two cases the product with 100 does
    // not fit into 64 bits, yet the full amount has to come out, so a plain 64-bit multiplication
    // would not do.
    const std::vector<Case> cases{
        {50, 3, 1},
        {100, 7, 7},
        {33, 10, 3},
        {-50, 3, -1},  // toward zero
        {100, std::int64_t(1) << 62, std::int64_t(1) << 62},
        {100, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        // The share is read at the time of the call, so each report uses the percentage set just
        // before it.
        FIRhelper::perPostAdVa = c.percent;
        FIRhelper::logEventAdsPaidAdmob(4, "u", 0, "USD", c.micros);
    }
    // No settle() is needed, because the attribution reports have already been sent when the calls
    // return.
    const auto reports = AppsFlyerSim::adRevenueReports();
    ASSERT_EQ(reports.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_DOUBLE_EQ(reports[i].revenue, double(cases[i].scaled) / 1e9) << "case " << i;
}

TEST_F(FIRhelperRevenueTest, ShareOfHalfOnThreeMicrosStoresOneUnit) {
    buildScene();
    FIRhelper::perPostAdVa = 50;
    FIRhelper::logEventAdsPaidAdmob(5, "u", 0, "USD", 3);
    settle();
    ASSERT_EQ(eventsNamed("ad_impression").size(), 1u);
    EXPECT_DOUBLE_EQ(number(eventsNamed("ad_impression")[0], "value"), 1e-9);
    // 50 percent of 3 micros is 1.5, cut to 1. The total takes this scaled unit and not the 3 that
    // were passed in, so it agrees with the value in the impression (1 / 1e9).
    EXPECT_EQ(key("mem_paid_admob_ltv"), 1.0f);
}

TEST_F(FIRhelperRevenueTest, AdmobAttributionSwitchAndErrors) {
    buildScene();
    FIRhelper::isLogAdmobRevenueAppsFlyer = 0;
    FIRhelper::logEventAdsPaidAdmob(0, "u", 0, "USD", 5000);
    // The switch turns off the attribution report alone. The analytics part of this call is still
    // pending and is counted at the end of the test.
    EXPECT_TRUE(AppsFlyerSim::adRevenueReports().empty());
    EXPECT_TRUE(LogCapture::contains("mysdk: firhelper logEventAdsPaidAdmob not post to AF"));

    // A failing report is logged and the analytics part still follows.
    FIRhelper::isLogAdmobRevenueAppsFlyer = 1;
    AppsFlyerSim::setAdRevenueError("module down");
    // The AdMob path catches the error and logs it. The Max path lets the same error through, as
    // MaxAttributionErrorReachesTheCaller shows.
    EXPECT_NO_THROW(FIRhelper::logEventAdsPaidAdmob(0, "u", 0, "USD", 5000));
    EXPECT_TRUE(LogCapture::contains("mysdk: firhelper logEventAdsPaidAdmob post to AF Exception=module down"));

    settle();
    EXPECT_EQ(eventsNamed("ad_impression").size(), 2u);
    // Both calls count towards the total, 5000 + 5000, although neither of them led to an
    // attribution report.
    EXPECT_EQ(key("mem_paid_admob_ltv"), 10000.0f);
}

TEST_F(FIRhelperRevenueTest, MaxGoogleNetworkIsReportedTwice) {
    buildScene();
    FIRhelper::logEventAdsPaidMax("max-unit", "max-unit-identifier", "Google AdMob", "INTER", 0.002, "US",
                                  "net-place");
    const auto reports = AppsFlyerSim::adRevenueReports();
    ASSERT_EQ(reports.size(), 2u);
    // The network name is turned to lower case before it is sent, and the impression uses the same
    // form as its source.
    EXPECT_EQ(reports[0].monetizationNetwork, "google admob");
    EXPECT_EQ(reports[0].mediationNetwork, MediationNetwork::ApplovinMax);
    EXPECT_DOUBLE_EQ(reports[0].revenue, 0.002);
    EXPECT_EQ(reports[0].currency, "USD");
    EXPECT_EQ(reports[0].parameters, (Params{{"ad_unit", "max-unit"},
                                             {"ad_type", "INTER"},
                                             {"country", "US"},
                                             {"placement", "net-place"}}));
    // The second report repeats the amount under the AdMob names and carries only the unit and the
    // type, without country and placement.
    EXPECT_EQ(reports[1].monetizationNetwork, "googleadmob");
    EXPECT_EQ(reports[1].mediationNetwork, MediationNetwork::GoogleAdMob);
    EXPECT_DOUBLE_EQ(reports[1].revenue, 0.002);
    EXPECT_EQ(reports[1].parameters, (Params{{"ad_unit", "max-unit"}, {"ad_type", "INTER"}}));

    settle();
    const auto impressions = eventsNamed("ad_impression");
    // Two attribution reports still make one impression, and the total below grows by 0.002 just
    // once.
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(text(impressions[0], "ad_platform"), "AppLovin");
    EXPECT_EQ(text(impressions[0], "ad_source"), "google admob");
    // The impression names the unit by the second argument, while the attribution reports above
    // use the first.
    EXPECT_EQ(text(impressions[0], "ad_unit_name"), "max-unit-identifier");
    EXPECT_EQ(text(impressions[0], "ad_format"), "INTER");
    EXPECT_DOUBLE_EQ(number(impressions[0], "value"), 0.002);
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.002f);
    EXPECT_TRUE(eventsNamed("Daily_Ads_Revenue").empty());
}

TEST_F(FIRhelperRevenueTest, MaxSecondAdmobReportNeedsGoogleNetworkAndSwitch) {
    buildScene();
    struct Case {
        std::string source;
        std::int32_t switchOn;
        std::size_t reports;
    };
    // "ADMOB_BIDDING" and "GoogleAdManager" show that either part of the name is enough and that
    // its case does not matter. The last row has a matching network, but the switch is off, so one
    // report remains.
    const std::vector<Case> cases{
        {"AppLovin", 1, 1}, {"ADMOB_BIDDING", 1, 2}, {"GoogleAdManager", 1, 2}, {"Google AdMob", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto before = AppsFlyerSim::adRevenueReports().size();
        FIRhelper::isLogAdmobRevenueAppsFlyerinMe = c.switchOn;
        FIRhelper::logEventAdsPaidMax("u", "u2", c.source, "BANNER", 0.0001, "US", "p");
        // The reports pile up over the loop, so each case compares the growth since its own start
        // and not the total number.
        EXPECT_EQ(AppsFlyerSim::adRevenueReports().size() - before, c.reports);
    }
}

TEST_F(FIRhelperRevenueTest, MaxReportFiresDailyEventWhenEarlierTotalIsHighEnough) {
    buildScene();
    FIRhelper::AdmobRevenewDivide = 1000;
    PlayerPrefs::SetFloat("mem_paid_iron_ltv", 0.0005f);
    // The three totals meet in one sum: 0.0005 from ironSource, 1 / 1000 = 0.001 from AdMob and
    // the new 0.002 give 0.0035, which is past the threshold although none of them is alone.
    PlayerPrefs::SetFloat("mem_paid_admob_ltv", 1.0f);  // 0.001 after the divisor
    FIRhelper::logEventAdsPaidMax("u", "u2", "Google AdMob", "REWARDED", 0.002, "US", "p");
    settle();
    const auto daily = eventsNamed("Daily_Ads_Revenue");
    ASSERT_EQ(daily.size(), 1u);
    // The stored totals are single-precision, so the sum is a little off the decimal value and is
    // compared with a tolerance.
    EXPECT_NEAR(number(daily[0], "value"), 0.0035, 1e-9);
    EXPECT_EQ(key("mem_paid_admob_ltv"), 0.0f);
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.0f);
    EXPECT_EQ(key("mem_paid_iron_ltv"), 0.0f);
}

TEST_F(FIRhelperRevenueTest, ExactlyThresholdStaysBelowUntilTheNextReport) {
    buildScene();
    // 0.003 in double lies below the threshold's single-precision value.
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.003, "US", "p");
    settle();
    EXPECT_TRUE(eventsNamed("Daily_Ads_Revenue").empty());
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.003f);

    // The total comes back from the store in single precision, where 0.003 is about 0.000000000026
    // above the decimal value. It is no longer below the threshold, so even 1e-9 more sets off the
    // event.
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 1e-9, "US", "p");
    settle();
    EXPECT_EQ(eventsNamed("Daily_Ads_Revenue").size(), 1u);
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.0f);
}

TEST_F(FIRhelperRevenueTest, AdmobExactlyThresholdWithSmallDivisorStaysBelow) {
    buildScene();
    FIRhelper::AdmobRevenewDivide = 1000;
    // 3 / 1000 is worked out in double and gives the same value just under the threshold as the
    // Max case above, so the 3 units stay in the store.
    FIRhelper::logEventAdsPaidAdmob(4, "u", 0, "USD", 3);
    settle();
    EXPECT_TRUE(eventsNamed("Daily_Ads_Revenue").empty());
    EXPECT_EQ(key("mem_paid_admob_ltv"), 3.0f);
}

TEST_F(FIRhelperRevenueTest, IronSourceTwinUsesUnitNameAndItsOwnKey) {
    buildScene();
    // The arguments are unit, network, unit name, format, amount, country and placement. The
    // attribution reports use the unit name as "ad_type"; the format appears in the impression
    // alone.
    FIRhelper::logEventAdsPaidIron("iron-unit", "GoogleAdMob", "iron-unit-name", "rewarded", 0.001, "DE", "pl");
    const auto reports = AppsFlyerSim::adRevenueReports();
    // The second AdMob report follows the same rule as for Max: the network name contains Google
    // or AdMob and the switch is at its default.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].monetizationNetwork, "googleadmob");
    EXPECT_EQ(reports[0].mediationNetwork, MediationNetwork::IronSource);
    EXPECT_EQ(reports[0].parameters, (Params{{"ad_unit", "iron-unit"},
                                             {"ad_type", "iron-unit-name"},
                                             {"country", "DE"},
                                             {"placement", "pl"}}));
    EXPECT_EQ(reports[1].mediationNetwork, MediationNetwork::GoogleAdMob);
    EXPECT_EQ(reports[1].parameters, (Params{{"ad_unit", "iron-unit"}, {"ad_type", "iron-unit-name"}}));
    settle();
    const auto impressions = eventsNamed("ad_impression");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(text(impressions[0], "ad_platform"), "ironSource");
    EXPECT_EQ(text(impressions[0], "ad_source"), "googleadmob");
    EXPECT_EQ(text(impressions[0], "ad_unit_name"), "iron-unit-name");
    EXPECT_EQ(text(impressions[0], "ad_format"), "rewarded");
    EXPECT_EQ(key("mem_paid_iron_ltv"), 0.001f);
    // Each mediation service adds to a key of its own. Here -1 means that the Max key was not even
    // created.
    EXPECT_EQ(key("mem_paid_max_ltv"), -1.0f);  // untouched
}

TEST_F(FIRhelperRevenueTest, MaxAttributionErrorReachesTheCaller) {
    buildScene();
    AppsFlyerSim::setAdRevenueError("module down");
    // The error leaves the function before the analytics part is scheduled. A caller that catches
    // it has lost the impression and the addition to the total for this ad as well.
    EXPECT_THROW(FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.001, "US", "p"), std::exception);
    settle();
    EXPECT_TRUE(eventsNamed("ad_impression").empty());
}

TEST_F(FIRhelperRevenueTest, ReportBeforeReadinessWaitsThreeSeconds) {
    // Readiness comes 1 s after start, before the 3 s wait ends.
    Firebase::setDependencyStatus(DependencyStatus::Available, 1000);
    // buildScene(false) has to follow the status setting, because the helper asks for the
    // service's state when it starts.
    buildScene(false);
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.001, "US", "p");
    // The attribution report does not wait for the analytics service to be ready.
    EXPECT_EQ(AppsFlyerSim::adRevenueReports().size(), 1u);
    Engine::runFor(2.5);
    EXPECT_EQ(fir_->statusInitFir, 1);
    // At 2.5 s the service has been ready for about 1.5 s, yet the event is still held: the wait
    // runs its full length and is not cut short by readiness.
    EXPECT_TRUE(eventsNamed("ad_impression").empty());
    // Brings the time since the call to 3.1 s, just past the wait.
    Engine::runFor(0.6);
    EXPECT_EQ(eventsNamed("ad_impression").size(), 1u);
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.001f);
}

TEST_F(FIRhelperRevenueTest, ServiceNeverReadyDropsTheAnalyticsPart) {
    Firebase::setDependencyStatus(DependencyStatus::UnavailableOther, 100);
    buildScene(false);
    // 5000000 / 1e9 = 0.005, and the 0.01 of the next call, would each reach the threshold. The
    // missing daily event is therefore due to the service and not to small amounts.
    FIRhelper::logEventAdsPaidAdmob(0, "u", 0, "USD", 5000000);
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.01, "US", "p");
    // Longer than the 3 s wait, so the held part has had its chance to run and was dropped, not
    // merely delayed.
    Engine::runFor(5.0);
    EXPECT_EQ(AppsFlyerSim::adRevenueReports().size(), 2u);
    EXPECT_TRUE(eventsNamed("ad_impression").empty());
    EXPECT_TRUE(eventsNamed("Daily_Ads_Revenue").empty());
    // The totals are left alone too, so this revenue does not turn up in a later daily event.
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_paid_admob_ltv"));
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_paid_max_ltv"));
}

TEST_F(FIRhelperRevenueTest, WithoutHelperOrAfterItsDestroyOnlyTheAttributionReportIsSent) {
    // No instance: the attribution report only.
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.001, "US", "p");
    EXPECT_EQ(AppsFlyerSim::adRevenueReports().size(), 1u);

    buildScene();
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.001, "US", "p");
    // The helper goes away while the analytics part is still waiting for its short delay, and the
    // pending part has to end with it.
    GameObject::Destroy(&fir_->gameObject());
    Engine::runFor(1.0);
    // Two in all: one from the call without a helper and one from the call just before the object
    // was destroyed.
    EXPECT_EQ(AppsFlyerSim::adRevenueReports().size(), 2u);
    EXPECT_TRUE(eventsNamed("ad_impression").empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("mem_paid_max_ltv"));
}

// Mended: a divisor of 0 or less, stored by the remote configuration or set by
// it directly, leaves the default in force instead of reporting infinities.
TEST_F(FIRhelperRevenueTest, DivisorOfZeroOrLessIsIgnored) {
    for (const std::int32_t stored : {0, -1000}) {
        SCOPED_TRACE(stored);
        Engine::reset();
        // Stored after the reset and before buildScene(), since the helper takes the stored
        // divisor over when it starts.
        PlayerPrefs::SetInt("ad_va_divide", stored);
        buildScene();
        EXPECT_EQ(FIRhelper::AdmobRevenewDivide, 1000000000);
    }

    for (const std::int64_t direct : {std::int64_t(0), std::int64_t(-5)}) {
        SCOPED_TRACE(direct);
        Engine::reset();
        buildScene();
        // Written after start-up, this bypasses the check on the stored number, so the division
        // itself has to fall back to the default: 2000000 / 1000000000 = 0.002.
        FIRhelper::AdmobRevenewDivide = direct;
        FIRhelper::logEventAdsPaidAdmob(0, "u", 0, "USD", 2000000);
        settle();
        const auto reports = AppsFlyerSim::adRevenueReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_DOUBLE_EQ(reports[0].revenue, 0.002);
        ASSERT_EQ(eventsNamed("ad_impression").size(), 1u);
        EXPECT_DOUBLE_EQ(number(eventsNamed("ad_impression")[0], "value"), 0.002);
        // The total holds the undivided 2000000, which the bad divisor does not affect. Summed up
        // with the default it is 0.002 and stays below the threshold.
        EXPECT_EQ(key("mem_paid_admob_ltv"), 2000000.0f);
        EXPECT_TRUE(eventsNamed("Daily_Ads_Revenue").empty());
    }
}

// Mended: a negative revenue is reported as given but does not lower the
// running total.
TEST_F(FIRhelperRevenueTest, NegativeRevenueIsNotAddedToTheTotal) {
    buildScene();
    FIRhelper::AdmobRevenewDivide = 1000;
    // The starting sum is 1 / 1000 + 0.001 + 0.0005 = 0.0025, close enough to 0.003 that any loss
    // from the negative reports would show in the last step.
    PlayerPrefs::SetFloat("mem_paid_admob_ltv", 1.0f);
    PlayerPrefs::SetFloat("mem_paid_max_ltv", 0.001f);
    PlayerPrefs::SetFloat("mem_paid_iron_ltv", 0.0005f);

    FIRhelper::logEventAdsPaidAdmob(0, "u", 0, "USD", -3);
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", -0.002, "US", "p");
    FIRhelper::logEventAdsPaidIron("u", "ironSource", "n", "INTER", -0.002, "US", "p");
    settle();
    // All three are still sent, to both the attribution service and analytics; the negative sign
    // matters for the stored totals alone.
    EXPECT_EQ(AppsFlyerSim::adRevenueReports().size(), 3u);
    EXPECT_EQ(eventsNamed("ad_impression").size(), 3u);
    EXPECT_EQ(key("mem_paid_admob_ltv"), 1.0f);
    EXPECT_EQ(key("mem_paid_max_ltv"), 0.001f);
    EXPECT_EQ(key("mem_paid_iron_ltv"), 0.0005f);

    // The total is whole: the next 0.0006 reaches the threshold (0.0031).
    FIRhelper::logEventAdsPaidMax("u", "u2", "AppLovin", "INTER", 0.0006, "US", "p");
    settle();
    const auto daily = eventsNamed("Daily_Ads_Revenue");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_NEAR(number(daily[0], "value"), 0.0031, 1e-9);
}

TEST_F(FIRhelperRevenueTest, LogEventAdsPaidSkipsEmptyParameters) {
    buildScene();
    // With no parameters there is no impression, but the amount still counts: 0.01 passes the
    // threshold and sets off the daily event.
    FIRhelper::logEventAdsPaid({}, 0.01);
    FIRhelper::logEventAdsPaid({{"value", 1.0}}, 0.001);
    // "login" was logged while the helper became ready. The daily event comes from the first call
    // and the impression from the second, whose 0.001 is too small for another daily event. No
    // settle() is needed, as this function logs without the delay.
    EXPECT_EQ(Firebase::eventNames(), (std::vector<std::string>{"login", "Daily_Ads_Revenue", "ad_impression"}));
}

}  // namespace
