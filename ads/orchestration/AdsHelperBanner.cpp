// Banner side of the ads hub: the bottom banner ("bn_") walking the banner
// network lists, the collapsible banner ("cl_") of network 0 with its rationing
// and its bottom-banner stand-in, the rectangle banner ("rect_") of network 0,
// hide / destroy, the reload routine and the adapters' load reports.
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/GameRes.h"
#include "foundation/SaturatingInt.h"
#include "foundation/SdkUtil.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Routine.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

namespace {

constexpr std::int64_t kReloadLapseOkMillis = 60000;   // a loaded banner counts as fresh this long
constexpr std::int64_t kReloadAfterFailMillis = 20000;  // least time after a failure before a rebuild
// The routine looks at the stamps on these ticks alone, so a lapse is noticed late: a load
// reported at 5 s is 55 s old on the tick at 60 s and is dropped on the one at 80 s.
constexpr float kReloadPeriodSeconds = 20.0f;

std::int64_t nowMillis() { return GameHelper::CurrentTimeMilisReal(); }
std::int64_t utcSecondsNow() { return SdkUtil::CurrentTimeMilis() / 1000; }

void hideBackground(AdsHelper& hub) {
    if (platform::GameObject* bg = hub.ImgBgBanner.get()) bg->SetActive(false);
}

// Remove-ads word, no-ads time, or the banner bit of the mask.
bool bannerGateRefused(AdsHelper& hub) {
    return AdsHelper::isRemoveAds(0) || hub.isNoAdsTime() || hub.isDisableAds(0);
}

// The registered adapters, copied: an adapter call may reach back into the hub.
std::vector<std::pair<int, AdsHelper::AdsRef>> registryCopy(const AdsHelper& hub) { return hub.listAds; }

// A bottom banner standing in for the collapsible banner: the request is
// remembered as the stand-in, so its own load answer does not hide it, and the
// collapsible stays the wanted banner.
void showStandInBanner(AdsHelper& hub, const std::string& placement, AD_BANNER_POS location, App_Open_ad_Orien orien,
                       int width, float dxCenter) {
    const std::uint64_t before = hub.bnWalkCurr;
    hub.showBanner(placement, location, orien, false, width, dxCenter);
    if (hub.bnWalkCurr != before) hub.bnWalkStandIn = hub.bnWalkCurr;
    // Set after the call, because showBanner clears the flag on its way.
    hub.bnIsCl = true;
}

// Every 20 s while the network is reachable: lapse a load success after 60 s;
// rebuild the wanted banner 20 s after a failure while no banner loaded in this
// run. Ends for good once ads are removed.
platform::Routine bannerReloadRoutine(platform::Handle<AdsHelper> self) {
    while (true) {
        co_await platform::WaitForSeconds{kReloadPeriodSeconds};
        // The handle is resolved again after each wait, since the hub may be gone by then.
        AdsHelper* hub = self.get();
        if (!hub) co_return;
        if (platform::Application::internetReachability() != platform::NetworkReachability::NotReachable) {
            const std::int64_t now = nowMillis();
            if (hub->statusLoadBanner == 1 && now - hub->tbnLoadOk > kReloadLapseOkMillis) {
                hub->statusLoadBanner = 0;
                hub->tbnLoadOk = hub->tbnLoadFail = now;
            } else if (hub->statusLoadBanner == -1 && now - hub->tbnLoadFail >= kReloadAfterFailMillis &&
                       !hub->isLoadBannerok) {
                // onBannerLoadFail ignores reports while the status is -1. Without this reset the
                // failure of the rebuilt banner would not be stamped, and the next 20 s would not
                // run from it.
                hub->statusLoadBanner = 0;
                hub->tbnLoadFail = now;
                if (hub->isShowBanner) {
                    // destroyBanner clears isShowBanner but keeps the remembered placement,
                    // position and width, from which showBanner starts a new walk and sets the
                    // flag again.
                    hub->destroyBanner();
                    hub->showBanner(hub->memPlacementBn, hub->bnPos, hub->bnOrien, false, hub->bnWidth,
                                    hub->bnDxCenter);
                }
            }
        }
        if (AdsHelper::isRemoveAds(0)) co_return;
    }
}

}  // namespace

// ---------------------------------------------------------------- bottom banner

void AdsHelper::showBanner(const std::string& placement, AD_BANNER_POS location, App_Open_ad_Orien orien,
                           bool isCollapse, int width, float dxCenter) {
    const std::string pl = addPrefix(placement, "bn_");
    // The stored number is the lowest Android build version that gets a bottom banner: with 28
    // stored, 27 is refused and 28 passes. The default 0 sets no limit.
    const bool refused =
        bannerGateRefused(*this) ||
        SdkUtil::getAndroidBuildVersion() < platform::PlayerPrefs::GetInt("android_build_ver_show_bn", 0);
    // The backdrop is never left visible behind the banner.
    hideBackground(*this);
    // A refusal leaves the state of the earlier request as it was, including bnWalkCurr, which
    // showStandInBanner compares to learn whether its request was accepted.
    if (refused) return;

    // The adapter call in showBNCircle and a later rebuild by the reload routine read these
    // fields, not the arguments.
    bnOrien = orien;
    memPlacementBn = pl;
    bnPos = location;
    bnDxCenter = dxCenter;
    bnWidth = width;
    bnNmIsCl = isCollapse;
    isShowBanner = true;
    bnIsCl = false;
    bnWalkStandIn = 0;
    ++bnWalkCurr;

    if (listStepShowBNCircle.empty() && listStepShowBNRe.empty()) initListBN();
    // The circle position carries over between requests, so successive banners rotate through the
    // networks, while the fallback list starts at its head. If the list has shrunk below the
    // position, it goes back to 0.
    if (idxBNShowCircle >= static_cast<int>(listStepShowBNCircle.size())) idxBNShowCircle = 0;
    idxBNLoad = 0;
    stepBNLoad = listStepShowBNCircle.empty() ? 1 : 0;
    // Tries left in the current list. The positions wrap round, so this count is what ends the
    // walk: starting at 1 in a circle of three takes entries 1, 2 and 0, then turns to the
    // fallback list.
    countBNLoad = static_cast<int>(stepBNLoad == 0 ? listStepShowBNCircle.size() : listStepShowBNRe.size());

    if (isInitSuc) {
        isWaitShowBanner = false;
        showBNCircle(pl, isCollapse);
    } else {
        isWaitShowBanner = true;
    }
}

// Asks one network per call. A load failure calls it again through the callback, and the position
// and count kept in the hub make that call take the next entry.
void AdsHelper::showBNCircle(const std::string& placement, bool isCollapse) {
    AdsRef taken;
    if (countBNLoad > 0) {
        if (stepBNLoad == 1) {
            const int n = static_cast<int>(listStepShowBNRe.size());
            if (n > 0) {
                if (idxBNLoad >= n || idxBNLoad < 0) idxBNLoad = 0;
                taken = listStepShowBNRe[static_cast<std::size_t>(idxBNLoad)];
                idxBNLoad = idxBNLoad + 1 >= n ? 0 : idxBNLoad + 1;
                --countBNLoad;
            }
        } else {
            const int n = static_cast<int>(listStepShowBNCircle.size());
            if (n > 0) {
                if (idxBNShowCircle >= n || idxBNShowCircle < 0) idxBNShowCircle = 0;
                taken = listStepShowBNCircle[static_cast<std::size_t>(idxBNShowCircle)];
                idxBNShowCircle = idxBNShowCircle + 1 >= n ? 0 : idxBNShowCircle + 1;
                --countBNLoad;
                // The circle has been tried once round, so the next call goes on in the fallback
                // list. With two circle entries and one fallback entry the count runs 2, 1, then 1
                // again for the fallback. With an empty fallback it becomes 0 and the next call
                // gives up.
                if (countBNLoad <= 0) {
                    stepBNLoad = 1;
                    idxBNLoad = 0;
                    countBNLoad = static_cast<int>(listStepShowBNRe.size());
                }
            }
        }
    }

    AdsBase* ads = taken.get();
    // Reached when the tries are used up, and also when the entry taken does not resolve to an
    // adapter. Either way the walk ends here and isShowBanner stays true.
    if (!ads) {
        FIRhelper::logEvent("ErrShowBanner");
        return;
    }

    bnCurrShow = ads->adsType;
    const std::uint64_t walk = bnWalkCurr;
    AdCallBack cb = [self = handle<AdsHelper>(), placement, isCollapse, walk](AD_State state) {
        AdsHelper* hub = self.get();
        if (!hub) return;
        if (state == AD_State::AD_LOAD_OK) {
            if (hub->bnIsCl) {
                // The collapsible is wanted; only its own stand-in stays up.
                if (walk != hub->bnWalkStandIn) hub->hideBanner();
            } else if (hub->isShowBanner && isCollapse) {
                if (AdsBase* admob = hub->adsAdmobMy.get())
                    admob->showNtCl(placement, static_cast<int>(hub->bnPos), hub->bnWidth, hub->bnDxCenter);
            }
        } else if (state == AD_State::AD_LOAD_FAIL) {
            // hideBanner and destroyBanner clear isShowBanner, which breaks the chain of retries:
            // a failure arriving after a hide asks no further network.
            if (hub->isShowBanner) hub->showBNCircle(placement, isCollapse);
        }
    };
    ads->showBanner(placement, isCollapse, static_cast<int>(bnPos), bnWidth, std::move(cb), bnDxCenter, false);

    if (isShowBanner && isCollapse && !bnIsCl) {
        if (AdsBase* admob = adsAdmobMy.get()) admob->loadNtCl(placement);
    }
    // Started with the first network asked and not once per request, or several routines would
    // rebuild the same banner. Both stamps get a starting value so that ages are not measured from
    // an unset time.
    if (!isCallReloadBanner) {
        isCallReloadBanner = true;
        tbnLoadFail = tbnLoadOk = nowMillis();
        StartCoroutine(bannerReloadRoutine(handle<AdsHelper>()));
    }
}

namespace {

// The bottom banner is no longer wanted: every adapter hides it (and destroys it
// with `destroy`), and AdMob's native collapsible goes too.
void endBottomBanner(AdsHelper& hub, bool destroy) {
    hideBackground(hub);
    // The flags fall before the adapters are called, so a load failure raised during the loop
    // finds isShowBanner false and asks no other network. bnIsCl is left alone: a collapsible that
    // was wanted remains wanted.
    hub.isWaitShowBanner = false;
    hub.isShowBanner = false;
    hub.bnWalkStandIn = 0;
    for (const auto& [id, ref] : registryCopy(hub)) {
        if (AdsBase* a = ref.get()) {
            a->hideBanner();
            if (destroy) a->destroyBanner();
        }
    }
    if (AdsBase* admob = hub.adsAdmobMy.get()) admob->hideNtCl();
}

}  // namespace

void AdsHelper::hideBanner(int) { endBottomBanner(*this, false); }

void AdsHelper::destroyBanner() { endBottomBanner(*this, true); }

void AdsHelper::hideOtherBanner(int typeAdsShow) {
    // Touches neither isShowBanner nor the walk, so the bottom banner stays wanted, unlike after
    // hideBanner.
    for (const auto& [id, ref] : registryCopy(*this)) {
        if (id == typeAdsShow) continue;
        if (AdsBase* a = ref.get()) a->hideBanner();
    }
}

// ---------------------------------------------------------------- collapsible banner

bool AdsHelper::showBannerCollapse(const std::string& placement, const std::string& bnPlReplace,
                                   AD_BANNER_POS location, App_Open_ad_Orien orien, int width, float dxCenter,
                                   int dfFlagShow, int lvShow) {
    const std::string pl = addPrefix(placement, "cl_");
    if (bannerGateRefused(*this)) {
        hideBackground(*this);
        return false;
    }

    memPlacementCl = pl;
    memPlacementBn = bnPlReplace;
    bnCollapsePos = location;
    bnOrien = orien;
    bnClWidth = width;
    bnClDxCenter = dxCenter;

    getCfAdsPlacement(pl, dfFlagShow);
    // The rule is held through its own shared_ptr, because it is written to after the adapter
    // call, during which the map could change.
    auto found = listAdCf.find(pl);
    std::shared_ptr<AdCfPlacement> rule = found != listAdCf.end() ? found->second : nullptr;
    if (!rule || rule->flagShow == 0) {
        // A missing rule or flagShow 0 turns the collapsible off: the default bottom banner is
        // requested in its place, and the caller still gets false.
        hideBannerCollapse(false);
        showBanner(AdsBase::PLBnDefault, location, orien, false, width, dxCenter);
        return false;
    }

    // Two levels are in play: lvStart is tested against the player's own level, while the show
    // count is kept for countingLevel, which the caller may override. An lvShow of -1 means no
    // override.
    const int level = GameRes::GetLevel(Level_type::Normal);
    const int countingLevel = lvShow == -1 ? level : lvShow;
    if (level < rule->lvStart) return false;
    if (rule->lv4countShow == countingLevel) {
        // countshow holds the earlier attempts at this level. With maxShow 2 the counts 0, 1 and 2
        // pass and 3 is refused.
        if (rule->countshow > rule->maxShow) return false;
    } else {
        rule->lv4countShow = countingLevel;
        rule->countshow = 0;
    }
    if (utcSecondsNow() - rule->timeShow < static_cast<std::int64_t>(rule->delTime)) return false;
    if (rule->apply_interval == 1) {
        // Counts requests, not shows. An entry from 5 to 10 with deltal4Show 3 covers levels 5 to
        // 9, as the end is exclusive here, and lets the third request through. Without a matching
        // entry 1 is required, which the increment has just met.
        deltaloverCountCl = saturatingIncrement(deltaloverCountCl);
        int required = 1;
        for (const IntervalLevelShowfull& entry : currConfig.clListIntervalShow) {
            if (entry.startlevel <= countingLevel && countingLevel < entry.endLevel) {
                required = entry.deltal4Show;
                break;
            }
        }
        if (deltaloverCountCl < required) return false;
    }

    if (!isInitSuc) {
        // Waiting takes nothing from the ration, as countshow and timeShow are written after the
        // adapter has been asked.
        isWaitShowCollapseBanner = true;
        return true;
    }
    // Set before the adapter call, since its answer reads the flag to decide which of the two
    // banners gives way.
    bnIsCl = true;
    isWaitShowCollapseBanner = false;
    AdsBase* admob = adsAdmobMy.get();
    if (!admob) return false;

    // One bottom-banner stand-in per request, whichever of the adapter's answer
    // and its load failure comes first.
    auto fellBack = std::make_shared<bool>(false);
    AdCallBack cb = [self = handle<AdsHelper>(), bnPlReplace, location, orien, width, dxCenter,
                     fellBack](AD_State state) {
        AdsHelper* hub = self.get();
        if (!hub) return;
        if (state == AD_State::AD_LOAD_OK) {
            if (hub->bnIsCl) {
                hub->hideBanner();
            } else {
                hub->hideBannerCollapse(false);
            }
        } else if (state == AD_State::AD_LOAD_FAIL && !*fellBack) {
            *fellBack = true;
            showStandInBanner(*hub, bnPlReplace, location, orien, width, dxCenter);
        }
    };
    const bool shown = admob->showCollapseBanner(pl, bnPlReplace, static_cast<int>(bnCollapsePos), width, dxCenter,
                                                 std::move(cb));
    deltaloverCountCl = 0;
    rule->timeShow = utcSecondsNow();
    rule->countshow = saturatingIncrement(rule->countshow);

    if (shown) {
        hideBanner();
    } else if (!*fellBack) {
        *fellBack = true;
        showStandInBanner(*this, bnPlReplace, location, orien, width, dxCenter);
    }
    return true;
}

void AdsHelper::loadBannerCollapse(const std::string& placement, App_Open_ad_Orien, int, float, int dfFlagShow,
                                   int lvShow) {
    const std::string pl = addPrefix(placement, "cl_");
    if (bannerGateRefused(*this)) return;
    AdCfPlacement* rule = getCfAdsPlacement(pl, dfFlagShow);
    if (!rule || !isInitSuc || rule->flagShow <= 0) return;
    const int level = GameRes::GetLevel(Level_type::Normal);
    const int countingLevel = lvShow == -1 ? level : lvShow;
    if (level < rule->lvStart) return;
    // A preload reads the ration without changing it. A count kept for another level does not
    // matter, as showBannerCollapse would reset it.
    if (rule->lv4countShow == countingLevel && rule->countshow > rule->maxShow) return;
    AdsBase* admob = adsAdmobMy.get();
    if (!admob) return;
    if (rule->typeAd != 0 && typeBn != 2) {
        admob->loadNtCl(pl);
    } else {
        admob->loadCollapseBanner(pl);
    }
}

void AdsHelper::hideBannerCollapse(bool isDestroy) {
    AdsBase* admob = adsAdmobMy.get();
    if (!admob) return;
    if (isDestroy) {
        admob->destroyCollapseBanner();
    } else {
        admob->hideCollapseBanner();
    }
}

// ---------------------------------------------------------------- rectangle banner

void AdsHelper::showBannerRect(const std::string& placement, AD_BANNER_POS location, float width, float dxCenter,
                               float dyVertical, int dfFlagShow) {
    const std::string pl = addPrefix(placement, "rect_");
    if (bannerGateRefused(*this)) return;
    AdCfPlacement* rule = getCfAdsPlacement(pl, dfFlagShow);
    if (!rule || rule->flagShow == 0) return;
    bnRectDxCenter = dxCenter;
    bnRectDyVertical = dyVertical;
    bnRectWidth = width;
    bnRectPos = location;
    memPlacementRect = pl;
    if (!isInitSuc) {
        isWaitShowRectBanner = true;
        return;
    }
    isWaitShowRectBanner = false;
    if (AdsBase* admob = adsAdmobMy.get())
        admob->showRectBanner(pl, static_cast<int>(bnRectPos), width, dxCenter, dyVertical, [](AD_State) {});
}

void AdsHelper::hideBannerRect() {
    if (AdsBase* admob = adsAdmobMy.get()) admob->hideRectBanner();
}

// ---------------------------------------------------------------- adapter reports

void AdsHelper::onBannerLoadOk(int) {
    // Stays set when the success lapses, so after one load the reload routine no longer rebuilds
    // on failures.
    isLoadBannerok = true;
    statusLoadBanner = 1;
    tbnLoadOk = tbnLoadFail = nowMillis();
}

void AdsHelper::onBannerLoadFail(int) {
    // A walk can fail on several networks in a row. Keeping the time of the first failure stops
    // the later ones from pushing the rebuild back.
    if (statusLoadBanner == -1) return;
    tbnLoadFail = nowMillis();
    statusLoadBanner = -1;
}

void AdsHelper::onGetBanner(int adType, platform::Rect r) {
    platform::Debug::Log(
        fmt::format("aaaaa=(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height));
    CBGetHighBanner(adType, r);
}

float AdsHelper::getBannerSize(int bannersize) {
    // Density-independent units to pixels, with 160 dpi as the baseline: a size of 50 on a 320 dpi
    // screen gives 100.
    return platform::Screen::dpi() * static_cast<float>(bannersize) / 160.0f;
}

}  // namespace davazi::sdk
