#pragma once
// The analytics vendor's services: dependency check and readiness, analytics
// events (queued until the service is ready, and sent at once to the engine's
// custom analytics), user properties, the messaging token, the remote values and
// the region block.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commerce/PromoGameOb.h"
#include "platform/Event.h"
#include "platform/Firebase.h"
#include "platform/Object.h"
#include "platform/Scene.h"

namespace davazi::sdk {

// One event waiting for the service; `memdic` is the caller's own dictionary (or none).
struct QueueLogFir {
    std::string nameevent;
    std::shared_ptr<platform::ObjectDictionary> memdic;
};

class FIRhelper : public platform::Component {
public:
    using DependencyStatus = platform::firebase::DependencyStatus;

    static FIRhelper* Instance;
    // Raised at the end of a successful configuration parse.
    static platform::Event<> CBGetconfig;

    std::int32_t idxOther = 0;
    // 1 once the analytics service is initialised.
    std::int32_t statusInitFir = 0;
    // 1 once a configuration parse has begun.
    static std::int32_t isFetchConfig;
    std::string playerName;
    std::string gcm_id;
    std::int32_t countRewardAd4heart = 0;
    std::shared_ptr<PromoGameOb> gamePromoCurr;
    static std::vector<QueueLogFir> listWaitLog;
    static float ValueDailyAdRevenew;
    static std::int64_t AdmobRevenewDivide;
    static std::int32_t isLogAdmobRevenueAppsFlyer;
    static std::int32_t isLogAdmobRevenueAppsFlyerinMe;
    static std::int32_t perPostAdVa;
    static std::vector<std::function<void(DependencyStatus)>> initializedMethods;
    // Written by the dependency check's thread.
    static std::atomic<DependencyStatus> dependencyStatus;

    FIRhelper();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Analytics.
    static void logEvent(const std::string& title);
    static void logEvent(const std::string& name, std::shared_ptr<platform::ObjectDictionary> dicParams);
    static void setUserProperty(const std::string& name, const std::string& property);

    // Current remote values, or `vdef` before a configuration parse or for an empty value.
    static std::string FirConfigGet(const std::string& key, const std::string& vdef);
    static std::int64_t FirConfigGet(const std::string& key, std::int64_t vdef);
    static double FirConfigGet(const std::string& key, double vdef);

    // Main thread, once the dependencies are available.
    void InitializeFirebase();

    // Region block: ends the app when the device's country code is "cn".
    void checkCoty();
    // Schedules checkCoty 30 s ahead.
    void checkcounty();
    void callUpdateGcm();

    // Remote configuration: the fetch once per launch, its parsers and the update check.
    void fetchConfig();
    void parserConfig();
    void parserPromo();
    void parserUpdateGame();
    void parserMoregame();

    // Cross-promotion over the stored list "cf_game_promo" (FIRhelperPromo.cpp).
    std::shared_ptr<PromoGameOb> getGamePromo();
    std::shared_ptr<PromoGameOb> nextGamePromo();
    std::shared_ptr<PromoGameOb> getGameHasIcon();
    // None when the stored list cannot be read; otherwise up to `num` games.
    std::optional<std::vector<std::shared_ptr<PromoGameOb>>> getListGamePromo(int num);
    void onClickPromoGame(const std::shared_ptr<PromoGameOb>& game);
    // Queues the icon frames of five games from the one of `pkgstart` on.
    void downLoadIconPromoGame(const nlohmann::json& listmemgames, const std::string& pkgstart);
    // Downloads the product table named by "mem_link_inapp" once (https only).
    void getListSkuApp();
    void parserCfGame();
    void checkUpdate();

    // Ad revenue reports: each impression's revenue, scaled by perPostAdVa percent,
    // goes to the attribution service's ad-revenue module at once and, shortly
    // after, to analytics as "ad_impression". A running total in "mem_paid_admob_ltv"
    // (AdMob micro-units), "mem_paid_max_ltv" and "mem_paid_iron_ltv" raises
    // "Daily_Ads_Revenue" when it reaches ValueDailyAdRevenew, and starts again.
    // AdMob: the value in micro-units of `currencyCode`; `precisionType` is not used.
    static void logEventAdsPaidAdmob(int typeAds, const std::string& adunitId, int precisionType,
                                     const std::string& currencyCode, std::int64_t rvalueMicros);
    static void logEventAdsPaidMax(const std::string& adunitId, const std::string& adUnitIdentifier,
                                   const std::string& adSource, const std::string& adformat, double rrevenue,
                                   const std::string& countrycode, const std::string& netplacement);
    static void logEventAdsPaidIron(const std::string& adunitId, const std::string& adSource,
                                    const std::string& adunitName, const std::string& adformat, double rrevenue,
                                    const std::string& countrycode, const std::string& netplacement);
    static void logEventAdsPaid(const std::vector<platform::firebase::Parameter>& paramspaid, double ltv);
    static void logEventTroasAdrevenue(double ltv);

private:
    static bool isReady();
    // The delayed analytics step of a revenue report, on this component.
    static void runWhenReady(std::function<void()> step);
    static void OnTokenReceived(const platform::Handle<FIRhelper>& self,
                                const platform::firebase::TokenReceivedEventArgs& token);
    static void OnMessageReceived(const platform::Handle<FIRhelper>& self,
                                  const platform::firebase::MessageReceivedEventArgs& message);
    void pruneGamePromoClicks();

    platform::SubscriptionId tokenSubscription_ = 0;
    platform::SubscriptionId messageSubscription_ = 0;
};

}  // namespace davazi::sdk
