/*
 * Builds the placement dictionaries of an adapter that answers its collapsible, rectangle and
 * native shows with a failure. InitAds runs three steps; each reads the hub's current
 * configuration, empties its dictionaries and fills them from the configured lines, with the
 * built-in line last where the format has one. An exception is logged and ends only the step it
 * arose in, so the other steps still run.
 */
#include "ads/adapters/AdsAdmob.h"

#include <exception>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {
namespace {

// Each '#'-separated line of `lines`, then `builtin` (when given), into `dic`.
template <typename T>
void applyLines(AdsBase::PlacementDic<T>& dic, const std::string& lines, const std::string& builtin) {
    for (const auto& line : text::splitCopy(lines, '#')) AdsBase::addAdPlacement(dic, line);
    if (!builtin.empty()) AdsBase::addAdPlacement(dic, builtin);
}

// Null without a hub; the callers then go on with empty configuration text, and the built-in line
// is the only one with content.
const ObjectAdsCf* configOf(AdsHelper* hub) { return hub ? &hub->currConfig : nullptr; }

}  // namespace

void AdsAdmob::InitAds() {
    initBanner();
    initFull();
    initGift();
}

void AdsAdmob::initFull() {
    try {
        const ObjectAdsCf* cf = configOf(hub());
        const std::string lines = cf ? cf->adCfPlacementFull : std::string{};
        platform::Debug::Log(fmt::format("ads admob init stepFloorECPMFull={}", lines));
        // Emptied only after the configuration has been read and logged, so an exception up to
        // there keeps the old placements; one thrown while lines are applied leaves just those
        // added before it.
        dicPLFull.clear();
        applyLines(dicPLFull, lines, fmt::format("{},-1,{}", PLFullDefault, builtinFullId));
    } catch (const std::exception& e) {
        platform::Debug::Log(fmt::format("mysdk: ads admob initFull ex={}", e.what()));
    }
}

void AdsAdmob::initGift() {
    try {
        const ObjectAdsCf* cf = configOf(hub());
        const std::string lines = cf ? cf->adCfPlacementGift : std::string{};
        platform::Debug::Log(fmt::format("ads admob init adCfPlacementGift={}", lines));
        dicPLGift.clear();
        applyLines(dicPLGift, lines, fmt::format("{},-1,{}", PLGiftDefault, builtinGiftId));
    } catch (const std::exception& e) {
        platform::Debug::Log(fmt::format("mysdk: ads admob initgift ex={}", e.what()));
    }
}

void AdsAdmob::initBanner() {
    // Clearing the dictionary would drop the shown banner's record in mid-load, so the request is
    // only noted in waitReinitBanner. The test looks at the normal banner named by bnPlCurrShow
    // alone, yet the collapsible and rectangle dictionaries are left untouched with it.
    if (auto it = dicPLBanner.find(bnPlCurrShow); it != dicPLBanner.end() && it->second && it->second->isLoading) {
        waitReinitBanner = true;
        platform::Debug::Log(fmt::format("mysdk: ads admob{} bn initBanner waitReinitBanner isprocessing", adsType));
        return;
    }
    waitReinitBanner = false;
    try {
        const ObjectAdsCf* cf = configOf(hub());
        const std::string bn = cf ? cf->adCfPlacementBanner : std::string{};
        const std::string cl = cf ? cf->adCfPlacementCollapse : std::string{};
        const std::string rect = cf ? cf->adCfPlacementRect : std::string{};
        platform::Debug::Log(fmt::format("mysdk: ads admob{} bn stepFloorECPMBanner={}", adsType, bn));
        dicPLBanner.clear();
        applyLines(dicPLBanner, bn, fmt::format("{},-1,{}", PLBnDefault, builtinBannerId));
        platform::Debug::Log(fmt::format("mysdk: ads admob{} cl adCfPlacementCollapse={}", adsType, cl));
        dicPLCl.clear();
        applyLines(dicPLCl, cl, {});  // the collapsible kind has no built-in id
        platform::Debug::Log(fmt::format("mysdk: ads admob{} rect adCfPlacementRect={}", adsType, rect));
        dicPLRect.clear();
        applyLines(dicPLRect, rect, {});
    } catch (const std::exception& e) {
        platform::Debug::Log(fmt::format("mysdk: ads admob{} initBanner ex={}", adsType, e.what()));
    }
}

// The second argument of getPlBanner picks the kind: 1 is collapsible and 2 rectangle, next to the
// 0 that AbsentNetworkAdapter passes for a normal banner.
void AdsAdmob::tryLoadCollapseBanner(const std::string& placement) { failPending(getPlBanner(placement, 1).get()); }
void AdsAdmob::tryLoadRectBanner(const std::string& placement) { failPending(getPlBanner(placement, 2).get()); }

bool AdsAdmob::showCollapseBanner(const std::string& placement, const std::string& plBnReplace, int pos, int width,
                                  float dxCenter, AdCallBack cb) {
    fail(cb);
    return false;
}

bool AdsAdmob::showRectBanner(const std::string& placement, int pos, float width, float dxCenter, float dyVertical,
                              AdCallBack cb) {
    fail(cb);
    return false;
}

bool AdsAdmob::showNative(const std::string& placement, AdsNativeObject* ad, AdCallBack cb) {
    fail(cb);
    return false;
}

// The member is static, so a new adapter does not renew it; this puts it back to its initial empty
// value.
TANDREL_PROCESS_RESET(resetAdsAdmob) { AdsAdmob::stepFloorECPMNative.clear(); }

}  // namespace davazi::sdk
