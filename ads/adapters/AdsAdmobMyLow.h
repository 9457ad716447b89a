#pragma once
// The adapter of the second AdMob plugin instance (network id 10): interstitials
// only, from its own placement text, over AdsAdmobMyLowBridge. Its interstitial
// path is the first AdMob adapter's (AdsAdmobMy): the ad-unit id walk with the
// 1 s retry of the last id, the 0/1/2 load state, the drop of a loaded ad that is
// not high-priority, the show and its states through the main-thread queue.
// Banners and rewarded ads are answered as not served.
//
// Placement text: '#'-joined placement lines, read at the first start of the
// process from "mem_ad_placement_low" (default: the built-in "full_default" line)
// and delivered again by each remote configuration (initIdLow). A rebuild keeps
// the records whose names the new text still holds, with their load state and
// pending callbacks, and gives them the new ids; a record that goes answers its
// pending load with AD_LOAD_FAIL, and one whose show is under way stays reachable
// for that show's events until it closes.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/orchestration/AdsBase.h"

namespace davazi::sdk {

class AdsAdmobMyLow : public AdsBase {
public:
    static constexpr const char* kKeyPlacementLow = "mem_ad_placement_low";
    // True until the first start step of the process has run.
    static bool isdoinit;

    std::string getname() override { return "adsmobMyLow"; }
    void AdsAwake() override { isEnable = true; }
    void InitAds() override { isEnable = true; }
    void Start() override;
    void OnDestroy() override;

    // Rebuilds the interstitial placements from placement text.
    void initIdLow(const std::string& slid);

    // ---- Interstitials ----
    void loadFull(const std::string& placement, AdCallBack cb) override;
    void tryLoadFull(const std::string& placement) override;
    bool showFull(const std::string& placement, AdCallBack cb) override;
    int getFullLoaded(const std::string& placement) override;
    void clearCurrFull(const std::string& placement) override;

    // ---- Not served ----
    void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) override;
    void tryLoadBanner(const std::string& placement) override;
    bool showBanner(const std::string&, bool, int, int, AdCallBack, float, bool) override { return false; }
    void hideBanner() override {}
    void destroyBanner() override {}
    void loadGift(const std::string& placement, AdCallBack cb) override;
    void tryloadGift(const std::string& placement) override;
    bool showGift(const std::string&, AdCallBack) override { return false; }
    int getGiftLoaded(const std::string&) override { return 0; }
    void clearCurrGift(const std::string&) override {}

    // ---- Handlers of the binding's interstitial events ----
    void OnInterstitialLoadedEvent(const std::string& placement, const std::string& adsId);
    void OnInterstitialFailedEvent(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnInterstitialDisplayedEvent(const std::string& placement, const std::string& adsId);
    void OnInterstitialClickEvent(const std::string&, const std::string&) {}
    void onInterstitialFailedToShow(const std::string& placement, const std::string& adsId, const std::string& err);
    void OnInterstitialDismissedEvent(const std::string& placement, const std::string& adsId);
    void OnInterstitialAdPaidEvent(const std::string& placement, const std::string& adsId, std::int32_t precisionType,
                                   const std::string& currencyCode, std::int64_t valueMicros);

    std::size_t subscribedHandlers() const { return unsubscribers_.size(); }
    // Records that left the placements while their show was under way.
    std::size_t retiringRecords() const { return retiring_.size(); }

private:
    std::vector<std::function<void()>> unsubscribers_;
    std::map<const AdPlacementBase*, std::uint64_t> cycles_;
    std::uint64_t lastCycle_ = 0;
    // Records whose show is under way (accepted, not yet closed or failed).
    std::set<const AdPlacementBase*> showing_;
    // Records dropped by a rebuild while their show was under way, by name.
    std::map<std::string, std::shared_ptr<AdPlacementFull>> retiring_;

    std::shared_ptr<AdPlacementFull> exact(const std::string& placement) const;
    // The record of a show event: a current one, else one retiring.
    std::shared_ptr<AdPlacementFull> showRecord(const std::string& placement) const;
    void endShow(const std::string& placement, const std::shared_ptr<AdPlacementFull>& record);
};

}  // namespace davazi::sdk
