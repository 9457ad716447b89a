// Ad revenue reports of FIRhelper: the attribution service's ad-revenue module,
// the "ad_impression" event and the running total behind "Daily_Ads_Revenue".
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TextUtil.h"
#include "platform/AppsFlyer.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Routine.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

namespace af = platform::appsflyer;
namespace fb = platform::firebase;
using platform::Debug;
using platform::PlayerPrefs;

namespace {

constexpr const char* kKeyAdmobLtv = "mem_paid_admob_ltv";
constexpr const char* kKeyMaxLtv = "mem_paid_max_ltv";
constexpr const char* kKeyIronLtv = "mem_paid_iron_ltv";
constexpr std::int64_t kDefaultAdmobDivide = 1000000000;
constexpr float kDelayReady = 0.005f;
constexpr float kDelayNotReady = 3.0f;

// The divisor in force: one of 0 or less (a bad remote value) leaves the default.
std::int64_t admobDivide() {
    return FIRhelper::AdmobRevenewDivide > 0 ? FIRhelper::AdmobRevenewDivide : kDefaultAdmobDivide;
}

// micros x percent / 100, truncated toward zero, without overflow (saturated to 64 bits).
// With micros = 100 q + r (r of micros' sign, |r| < 100), the result is
// q x percent + r x percent / 100: both parts have one sign, so truncating the
// small part alone truncates the sum, and only q x percent can overflow.
std::int64_t scaleMicros(std::int64_t micros, std::int32_t percent) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const bool negative = (micros < 0) != (percent < 0);
    std::int64_t whole = 0;
    if (__builtin_mul_overflow(micros / 100, std::int64_t(percent), &whole)) return negative ? kMin : kMax;
    std::int64_t v = 0;
    if (__builtin_add_overflow(whole, (micros % 100) * percent / 100, &v)) return negative ? kMin : kMax;
    return v;
}

// What one report adds to the running total: nothing for a negative (or not a
// number) revenue, which would otherwise lower or poison the total.
double contribution(double revenue) { return revenue >= 0 && std::isfinite(revenue) ? revenue : 0.0; }

bool reachesThreshold(double total) { return static_cast<double>(FIRhelper::ValueDailyAdRevenew) <= total; }

void resetRunningTotal() {
    PlayerPrefs::SetFloat(kKeyAdmobLtv, 0.0f);
    PlayerPrefs::SetFloat(kKeyMaxLtv, 0.0f);
    PlayerPrefs::SetFloat(kKeyIronLtv, 0.0f);
}

bool isGoogleNetwork(const std::string& lowerName) {
    return lowerName.find("google") != std::string::npos || lowerName.find("admob") != std::string::npos;
}

// The ad format name of an AdMob plugin's format code.
std::string admobFormatName(int typeAds) {
    switch (typeAds) {
        case 0: return "banner";
        case 1: return "cl";
        case 2: return "rect";
        case 3: return "ntfull";
        case 4: return "full";
        case 5: return "gift";
        case 10: return "openad";
        case 11: return "native";
        default: return "";
    }
}

std::vector<fb::Parameter> impressionParameters(std::string platformName, std::string source, std::string unitName,
                                                std::string format, double value) {
    return {
        {fb::Analytics::ParameterAdPlatform, std::move(platformName)},
        {fb::Analytics::ParameterAdSource, std::move(source)},
        {fb::Analytics::ParameterAdUnitName, std::move(unitName)},
        {fb::Analytics::ParameterAdFormat, std::move(format)},
        {fb::Analytics::ParameterValue, value},
        {fb::Analytics::ParameterCurrency, std::string("USD")},
    };
}

// The attribution service's report of a MAX or ironSource revenue, and its AdMob
// copy when the source is a Google network.
void reportMediatedRevenue(const std::string& network, af::MediationNetwork mediation, double revenue,
                           const std::string& adunitId, const std::string& adType, const std::string& countrycode,
                           const std::string& netplacement) {
    af::AdRevenue::logAdRevenue(network, mediation, revenue, "USD",
                                {{"ad_unit", adunitId},
                                 {"ad_type", adType},
                                 {"country", countrycode},
                                 {"placement", netplacement}});
    if (FIRhelper::isLogAdmobRevenueAppsFlyerinMe == 1 && isGoogleNetwork(network))
        af::AdRevenue::logAdRevenue("googleadmob", af::MediationNetwork::GoogleAdMob, revenue, "USD",
                                    {{"ad_unit", adunitId}, {"ad_type", adType}});
}

// A MAX or ironSource report's share of the running total, kept under `ownKey`
// (`otherKey` holds the other of the two), then the impression event.
void addMediatedRevenue(const std::vector<fb::Parameter>& params, double revenue, const char* ownKey,
                        const char* otherKey) {
    const double own = PlayerPrefs::GetFloat(ownKey, 0.0f);
    const double added = own + contribution(revenue);
    const double total = added + PlayerPrefs::GetFloat(otherKey, 0.0f) +
                         PlayerPrefs::GetFloat(kKeyAdmobLtv, 0.0f) / static_cast<double>(admobDivide());
    if (reachesThreshold(total))
        resetRunningTotal();
    else
        PlayerPrefs::SetFloat(ownKey, static_cast<float>(added));
    FIRhelper::logEventAdsPaid(params, total);
}

platform::Routine afterDelay(float seconds, std::function<void()> step) {
    co_await platform::WaitForSeconds{seconds};
    step();
}

}  // namespace

// Runs `step` on FIRhelper's component shortly after (longer while the service is
// not ready), only if the service is ready by then; nothing without an instance.
void FIRhelper::runWhenReady(std::function<void()> step) {
    FIRhelper* fir = Instance;
    if (!fir) return;
    const float delay = fir->statusInitFir == 1 ? kDelayReady : kDelayNotReady;
    fir->StartCoroutine(afterDelay(delay, [step = std::move(step)] {
        if (isReady()) step();
    }));
}

void FIRhelper::logEventAdsPaidAdmob(int typeAds, const std::string& adunitId, int /*precisionType*/,
                                     const std::string& currencyCode, std::int64_t rvalueMicros) {
    const std::int64_t scaled = scaleMicros(rvalueMicros, perPostAdVa);
    const std::int64_t divide = admobDivide();
    const double revenue = static_cast<double>(scaled) / static_cast<double>(divide);
    const std::string adformat = admobFormatName(typeAds);

    if (isLogAdmobRevenueAppsFlyer == 1) {
        try {
            af::AdRevenue::logAdRevenue("googleadmob", af::MediationNetwork::GoogleAdMob, revenue, currencyCode,
                                        {{"ad_unit", adunitId}, {"ad_type", adformat}});
        } catch (const std::exception& e) {
            Debug::Log(std::string("mysdk: firhelper logEventAdsPaidAdmob post to AF Exception=") + e.what());
        }
    } else {
        Debug::Log("mysdk: firhelper logEventAdsPaidAdmob not post to AF");
    }

    runWhenReady([=] {
        auto params = impressionParameters("admob", "admob", adunitId, adformat, revenue);
        const double admob = PlayerPrefs::GetFloat(kKeyAdmobLtv, 0.0f);
        const double added = admob + contribution(static_cast<double>(scaled));
        const double total = added / static_cast<double>(admobDivide()) + PlayerPrefs::GetFloat(kKeyMaxLtv, 0.0f) +
                             PlayerPrefs::GetFloat(kKeyIronLtv, 0.0f);
        if (reachesThreshold(total))
            resetRunningTotal();
        else
            PlayerPrefs::SetFloat(kKeyAdmobLtv, static_cast<float>(std::trunc(added)));
        logEventAdsPaid(params, total);
    });
}

void FIRhelper::logEventAdsPaidMax(const std::string& adunitId, const std::string& adUnitIdentifier,
                                   const std::string& adSource, const std::string& adformat, double rrevenue,
                                   const std::string& countrycode, const std::string& netplacement) {
    const double revenue = perPostAdVa * rrevenue / 100.0;
    const std::string network = text::toLowerAscii(adSource);
    reportMediatedRevenue(network, af::MediationNetwork::ApplovinMax, revenue, adunitId, adformat, countrycode,
                          netplacement);
    runWhenReady([=] {
        addMediatedRevenue(impressionParameters("AppLovin", network, adUnitIdentifier, adformat, revenue), revenue,
                           kKeyMaxLtv, kKeyIronLtv);
    });
}

void FIRhelper::logEventAdsPaidIron(const std::string& adunitId, const std::string& adSource,
                                    const std::string& adunitName, const std::string& adformat, double rrevenue,
                                    const std::string& countrycode, const std::string& netplacement) {
    const double revenue = perPostAdVa * rrevenue / 100.0;
    const std::string network = text::toLowerAscii(adSource);
    reportMediatedRevenue(network, af::MediationNetwork::IronSource, revenue, adunitId, adunitName, countrycode,
                          netplacement);
    runWhenReady([=] {
        addMediatedRevenue(impressionParameters("ironSource", network, adunitName, adformat, revenue), revenue,
                           kKeyIronLtv, kKeyMaxLtv);
    });
}

void FIRhelper::logEventAdsPaid(const std::vector<fb::Parameter>& paramspaid, double ltv) {
    if (!paramspaid.empty()) fb::Analytics::LogEvent(fb::Analytics::EventAdImpression, paramspaid);
    if (reachesThreshold(ltv)) logEventTroasAdrevenue(ltv);
}

void FIRhelper::logEventTroasAdrevenue(double ltv) {
    fb::Analytics::LogEvent("Daily_Ads_Revenue", {{fb::Analytics::ParameterValue, ltv},
                                                  {fb::Analytics::ParameterCurrency, std::string("USD")}});
}

}  // namespace davazi::sdk
