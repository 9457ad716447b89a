#pragma once
// A scriptable ad network for tests and for the app until real adapters exist.
//
// Per placement (or by the default script for any placement) it says whether a
// load succeeds and after how many seconds, whether a show is accepted, and the
// timeline of a show (displayed, reward, paid, dismissed, failed to show, each at
// its delay in seconds after the show call). Like a real network it answers
// through the main-thread queue (AdsProcessCB), never inside the call that asked;
// a placement may instead be told to fail its loads inside the call, as absent
// networks do.
//
// It follows the adapter base's load contract: a loaded placement answers
// AD_LOAD_OK, a loading one keeps the new callback beside the waiting ones, and
// every load callback is answered exactly once. At dismissal or failure of an
// interstitial / rewarded show it clears the record and calls onFullClose /
// onGiftClose. Banners report to the hub with onBannerLoadOk / onBannerLoadFail.
//
// Placement records are made on first use (switch off `createOnDemand` to make a
// placement without a record fail its loads at once). Every call is recorded.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ads/orchestration/AdsBase.h"

namespace app::standins {

class ScriptedNetwork : public davazi::sdk::AdsBase {
public:
    using AD_State = davazi::sdk::AD_State;
    using AdCallBack = davazi::sdk::AdCallBack;

    enum class Kind { OpenAd, Banner, Collapse, Rect, NativeCl, NativeFull, Full, Gift };

    struct LoadScript {
        bool ok = true;          // the load delivers an ad
        float delay = 0.5f;      // seconds until the answer
        bool failSync = false;   // a failing load answers inside the call
        bool high = false;       // the ad comes from a high-priority id (load state 2)
    };
    enum class ShowEvent { Displayed, Reward, Paid, Dismissed, FailedToShow };
    struct ShowStep {
        ShowEvent event;
        float delay;  // seconds after the show call
    };
    struct ShowScript {
        bool accept = true;  // showFull / showGift / showNativeFull / showOpenAd return value
        std::vector<ShowStep> timeline{{ShowEvent::Displayed, 0.1f},
                                       {ShowEvent::Paid, 0.2f},
                                       {ShowEvent::Reward, 0.5f},
                                       {ShowEvent::Dismissed, 1.0f}};
    };
    struct Script {
        LoadScript load;
        ShowScript show;
    };
    struct Call {
        std::string op;
        std::string placement;
    };

    // ---- Set up (before the first frame, or at any time) ----
    std::string name = "scripted";  // getname()
    bool startEnabled = true;       // isEnable after creation
    bool createOnDemand = true;     // a placement without a record gets one on first use
    Script defaultScript;
    // Share of loads that deliver an ad (1: every load the script lets succeed).
    float fillRate = 1.0f;
    std::map<std::string, Script> scripts;  // by exact placement name
    // Called at each "paid" event of a show (placement).
    std::function<void(const std::string&)> onPaid;
    // Called when the hub starts the network.
    std::function<void()> onInitAds;

    // The script of a placement (its own, else the default); creates its own on first use.
    Script& script(const std::string& placement);
    const Script& scriptFor(const std::string& placement) const;

    // ---- Inspection ----
    std::vector<Call> calls;
    int count(const std::string& op) const;
    int count(const std::string& op, const std::string& placement) const;
    std::vector<std::string> placementsOf(const std::string& op) const;
    void clearCalls() { calls.clear(); }

    // The record of a placement of a kind (created when absent, whatever createOnDemand says).
    std::shared_ptr<davazi::sdk::AdPlacementBase> record(Kind kind, const std::string& placement);
    // Marks a placement as holding a loaded ad at once (no callbacks).
    void setLoaded(Kind kind, const std::string& placement, bool high = false);
    // Whether a show of the placement's record is running.
    bool isShowingNow(Kind kind, const std::string& placement);

    // ---- Adapter operations ----
    std::string getname() override { return name; }
    void AdsAwake() override;
    void InitAds() override;

    void tryLoadOpenAd(const std::string& placement) override;
    void loadOpenAd(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showOpenAd(const std::string& placement, bool isDelay, AdCallBack cb) override;

    void tryLoadBanner(const std::string& placement) override;
    void loadBanner(const std::string& placement, bool isCollapse, AdCallBack cb) override;
    bool showBanner(const std::string& placement, bool isCollapse, int pos, int width, AdCallBack cb, float dxCenter,
                    bool highP) override;
    void hideBanner() override;
    void destroyBanner() override;

    void tryLoadCollapseBanner(const std::string& placement) override;
    void loadCollapseBanner(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showCollapseBanner(const std::string& placement, const std::string& plBnReplace, int pos, int width,
                            float dxCenter, AdCallBack cb) override;
    void hideCollapseBanner() override;
    void destroyCollapseBanner() override;

    void tryLoadRectBanner(const std::string& placement) override;
    void loadRectBanner(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showRectBanner(const std::string& placement, int pos, float width, float dxCenter, float dyVertical,
                        AdCallBack cb) override;
    void hideRectBanner() override;
    void destroyRectBanner() override;

    void tryLoadNtCl(const std::string& placement, AdCallBack cb = nullptr) override;
    void loadNtCl(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showNtCl(const std::string& placement, int pos, int width, float dxCenter, AdCallBack cb = nullptr) override;
    void hideNtCl() override;

    void tryLoadNativeFull(const std::string& placement) override;
    void loadNativeFull(const std::string& placement, AdCallBack cb = nullptr) override;
    bool showNativeFull(const std::string& placement, AdCallBack cb) override;

    void clearCurrFull(const std::string& placement) override;
    void tryLoadFull(const std::string& placement) override;
    void loadFull(const std::string& placement, AdCallBack cb) override;
    bool showFull(const std::string& placement, AdCallBack cb) override;

    void clearCurrGift(const std::string& placement) override;
    void tryloadGift(const std::string& placement) override;
    void loadGift(const std::string& placement, AdCallBack cb) override;
    bool showGift(const std::string& placement, AdCallBack cb) override;

    int getOpenAdLoaded(const std::string& placement) override;
    int getNativeFullLoaded(const std::string& placement) override;
    int getFullLoaded(const std::string& placement) override;
    int getGiftLoaded(const std::string& placement) override;

    void checkFloorInitRemote() override;

private:
    std::unique_ptr<std::mt19937> fillRandom_;
    using RecordPtr = std::shared_ptr<davazi::sdk::AdPlacementBase>;

    void note(const std::string& op, const std::string& placement = {});
    // The record of the placement, else the kind's default record, else none.
    RecordPtr find(Kind kind, const std::string& placement);
    // The placement's own record; made when absent and createOnDemand (else find()).
    RecordPtr findOrMake(Kind kind, const std::string& placement);
    RecordPtr make(Kind kind, const std::string& key);
    // Starts (or joins) a load of the placement's record for `cb`.
    void startLoad(Kind kind, const std::string& placement, AdCallBack cb);
    void completeLoad(Kind kind, const RecordPtr& rec, bool ok, bool high);
    bool startShow(Kind kind, const std::string& placement, AdCallBack cb);
    void runShowEvent(Kind kind, const std::string& placement, const RecordPtr& rec, std::uint64_t showId,
                      ShowEvent event);
    // A banner of a kind put on screen (when loaded, true) or loaded to be shown (false).
    bool showBannerKind(Kind kind, const std::string& placement, AdCallBack cb);
    void hideBannerKind(Kind kind, bool destroy);
    int loadState(Kind kind, const std::string& placement);
    // Forgets the ad a full-screen record holds, unless it is high priority or on screen.
    void dropHeldAd(Kind kind, const std::string& placement);

    std::map<const davazi::sdk::AdPlacementBase*, std::uint64_t> showing_;  // record -> running show id
    std::uint64_t nextShowId_ = 0;
};

}  // namespace app::standins
