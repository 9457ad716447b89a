/*
 * Starts the network adapters and decides which of them may serve each kind of ad, and in what
 * order. Awake registers the adapters and loads the configuration; Start then applies special
 * conditions, builds the show lists and starts the adapters, and only the first live hub does this
 * work. Special conditions can replace the step lists inside currConfig, so the lists have to be
 * rebuilt after them. The rest keeps what a show depends on: placement rules, daily counts, the
 * busy flag and the time the last full-screen ad closed. Counts and remembered values live in
 * PlayerPrefs and so outlast the process.
 */
#include "ads/orchestration/AdsHelper.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/AdsProcessCB.h"
#include "foundation/GameHelper.h"
#include "foundation/SaturatingInt.h"
#include "foundation/TextUtil.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/ProcessState.h"
#include "platform/Resources.h"
#include "sdk_hub/AppsFlyerHelperScript.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using platform::PlayerPrefs;

AdsHelper* AdsHelper::Instance = nullptr;
int AdsHelper::countTotalShowAds = 0;
platform::Event<int> AdsHelper::CBShowFullGift;
platform::Event<int, platform::Rect> AdsHelper::CBGetHighBanner;

namespace {

constexpr std::int64_t kBusyMillis = 30000;

// Lets ObjectAdsCf read the hub's value through a plain function pointer; it gives 0 while no hub
// exists.
std::int32_t hubStatusLogicIronNow() { return AdsHelper::Instance ? AdsHelper::Instance->statusLogicIron : 0; }

// Clamps instead of wrapping when the seconds do not fit 32 bits. The division drops the fraction,
// so 1999 ms gives 1.
std::int32_t toSeconds32(std::int64_t millis) {
    const std::int64_t s = millis / 1000;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TANDREL_PROCESS_RESET(resetAdsHelperStatics) {
    AdsHelper::Instance = nullptr;
    AdsHelper::countTotalShowAds = 0;
    AdsHelper::CBShowFullGift.clear();
    AdsHelper::CBGetHighBanner.clear();
    // Removes the hook only if it is still this one, leaving a function installed by other code in
    // place.
    if (ObjectAdsCf::hubStatusLogicIron == &hubStatusLogicIronNow) ObjectAdsCf::hubStatusLogicIron = nullptr;
}

// ---------------------------------------------------------------- creation

const AdsHelper::NetworkSlot AdsHelper::kNetworkSlots[8] = {
    {0, &AdsHelper::adsAdmobMy},      {10, &AdsHelper::adsAdmobMyLower},  {3, &AdsHelper::adsIron},
    {6, &AdsHelper::adsApplovinMax},  {11, &AdsHelper::adsApplovinMaxLow}, {8, &AdsHelper::adsMyTarget},
    {9, &AdsHelper::adsMyYandex},     {12, &AdsHelper::adsToponMe}};

// Returns the address of the member handle, so writing through it changes the hub's field but not
// the copy already in listAds. Ids outside the table, such as 20 and 21, give null.
AdsHelper::AdsRef* AdsHelper::slotOf(int networkId) {
    for (const auto& [id, slot] : kNetworkSlots)
        if (id == networkId) return &(this->*slot);
    return nullptr;
}

void AdsHelper::Awake() {
    // Registered before the single-hub check, so a second hub has these methods too.
    registerMethod("waitCheckCbFullErr", [this] { waitCheckCbFullErr(); });
    registerMethod("waitCheckCbGiftErr", [this] { waitCheckCbGiftErr(); });
    registerMethod("waitStatusAdsCloseErr", [this] { waitStatusAdsCloseErr(); });
    registerMethod("waitStatusAdsShowErr", [this] { waitStatusAdsShowErr(); });
    registerMethod("checkRemoveAdsInterval", [this] { checkRemoveAdsInterval(); });

    // A second hub stops here with no adapters or configuration of its own; Start makes the same
    // test.
    if (Instance) return;
    Instance = this;
    ObjectAdsCf::hubStatusLogicIron = &hubStatusLogicIronNow;

    statusLogicIron = 0;

    listAds.clear();
    // Empty slots are left out. The table's order becomes the order of listAds, and with it the
    // order of the lists that fall back to all enabled adapters.
    for (const auto& [id, slot] : kNetworkSlots)
        if (this->*slot) listAds.emplace_back(id, this->*slot);

    cfStatusRemoveAdsInterval = 1;
    PlayerPrefs::SetInt("key_count_open_game", PlayerPrefs::GetInt("key_count_open_game", 0));
    countTotalShowAds = PlayerPrefs::GetInt("mem_count_to_show", 0);

    currConfig = ObjectAdsCf("default");
    currConfig.loadFromPlayerPrefs();

    typeBnShowing = -1;
    setIsAdsShowing(false);
    isInitSuc = false;
    isWaitShowBanner = false;
    isShowFulled = false;

    // First open: kept while it lies in the past, else reset to now.
    const std::int64_t now = GameHelper::CurrentTimeMilisReal();
    const std::int32_t storedOpen = PlayerPrefs::GetInt("mem_topen_game", -1);
    bool keep = false;
    if (storedOpen >= 0) {
        // Widened before multiplying, since a present-day time such as 1700000000 s times 1000
        // does not fit 32 bits.
        timeOpenGame = static_cast<std::int64_t>(storedOpen) * 1000;
        keep = now - timeOpenGame > 0;
    }
    if (!keep) {
        timeOpenGame = now;
        PlayerPrefs::SetInt("mem_topen_game", toSeconds32(now));
    }

    listStepShowBNCircle.clear();
    listStepShowBNRe.clear();
    listStepShowGiftCircle.clear();
    listStepShowGiftRe.clear();
    listStepShowNative.clear();

    // Full daily allowances for now; checkTotalShowGiftFull replaces them in Start with what is
    // left of the day.
    countFullShowOfDay = currConfig.fullTotalOfday;
    countGiftShowOfDay = currConfig.giftTotalOfday;

    if (isRemoveAds(0)) GameHelper::setRemoveAds4OpenAds(true);
}

void AdsHelper::OnDestroy() {
    // Destroying a second hub must not unregister the one in use.
    if (Instance == this) Instance = nullptr;
}

void AdsHelper::Start() {
    if (Instance != this) return;
    idxFull2Load = idxFull2ShowCircle = 0;
    idxBNLoad = stepBNLoad = countBNLoad = idxBNShowCircle = 0;
    idxGiftLoad = stepGiftLoad = countGiftLoad = idxGiftShowCircle = 0;
    idxFullLoad = stepFullLoad = countFullLoad = idxFullShowCircle = 0;
    typeBn = typeBnShowing = -1;

    checkTotalShowGiftFull();
    // Has to come before initLists, because it may replace the step lists that initLists reads.
    // Forced, so a matching rule is applied even if its range was seen before.
    checkSpecialCon(true);
    initLists();
    wrapperInitAds();
    StartCoroutine(waitInitSuc());
    countTryCheckRemoveInterval = 0;
    checkRemoveAdsInterval();
}

// ---------------------------------------------------------------- daily counters

void AdsHelper::checkTotalShowGiftFull() {
    // The stored numbers are shows still left, not shows made, so a missing key means the full
    // allowance.
    countFullShowOfDay = PlayerPrefs::GetInt("mem_ads_count_showFull", currConfig.fullTotalOfday);
    countGiftShowOfDay = PlayerPrefs::GetInt("mem_ads_count_showGift", currConfig.giftTotalOfday);
    isNewlogFirtOpen = PlayerPrefs::GetInt("cf_open_newlogic", 1);
    // A new day overrides what was just read and stores the full allowance, so the next start
    // continues from it.
    if (SDKManager::Instance && SDKManager::Instance->flagNewDay) {
        countFullShowOfDay = currConfig.fullTotalOfday;
        countGiftShowOfDay = currConfig.giftTotalOfday;
        PlayerPrefs::SetInt("mem_ads_count_showFull", countFullShowOfDay);
        PlayerPrefs::SetInt("mem_ads_count_showGift", countGiftShowOfDay);
    }
}

void AdsHelper::subCountShowFull() {
    // The count stops at 0, and nothing is written once it is there.
    if (countFullShowOfDay <= 0) return;
    --countFullShowOfDay;
    PlayerPrefs::SetInt("mem_ads_count_showFull", countFullShowOfDay);
}

void AdsHelper::subCountShowGift() {
    if (countGiftShowOfDay <= 0) return;
    --countGiftShowOfDay;
    PlayerPrefs::SetInt("mem_ads_count_showGift", countGiftShowOfDay);
}

// ---------------------------------------------------------------- adapter start

void AdsHelper::wrapperInitAds() {
    if (GameHelper::isRequestIDFA()) {
        GameHelper::requestIDFA();
        StartCoroutine(waitInitAdsAfterIDFA());
    } else {
        initAds();
    }
    // Requested right away, even when initAds is still waiting for the permission request, and
    // without testing isEnable.
    if (AdsBase* low = findRegistered(10)) {
        if (isShowOpenAds(true) > 0 && !isRemoveAds(0))
            low->loadFull(AdsBase::PLFullSplash, nullptr);
    }
}

void AdsHelper::initAds() {
    // Keeps the adapters from being started twice and the preload routine from being queued twice.
    if (isinitCall) return;
    isinitCall = true;
    // Copy: an adapter's start may reach back into the hub.
    const auto registry = listAds;
    // Each handle is resolved at its turn, so an adapter destroyed by an earlier one's start is
    // skipped.
    for (const auto& [id, ads] : registry)
        if (AdsBase* a = ads.get()) a->InitAds();
    StartCoroutine(preloadAfterInit());
}

platform::Routine AdsHelper::waitInitAdsAfterIDFA() {
    co_await platform::WaitForSeconds{10.0f};
    initAds();
}

platform::Routine AdsHelper::preloadAfterInit() {
    if (isShowOpenAds(true) > 0 && GameHelper::Instance) GameHelper::Instance->loadAppOpenAdFull4First();
    co_await platform::WaitForSeconds{1.1f};
    if (isFullLoadStart) loadFull4ThisTurn(AdsBase::PLFullSplash, false, 99, false, nullptr);
    if (isGiftLoadStart) loadGift4ThisTurn(AdsBase::PLGiftDefault, 99, nullptr);
}

platform::Routine AdsHelper::waitInitSuc() {
    // A fixed wait counted from Start; no report from an adapter is needed to end it.
    co_await platform::WaitForSeconds{7.0f};
    onAdsInitSuc();
}

void AdsHelper::onAdsInitSuc() {
    // Set before the waiting banners are shown, so those calls see a finished start. Each waiting
    // flag is cleared before its show call, so a flag set again during that call is not lost.
    isInitSuc = true;
    if (isWaitShowBanner) {
        isWaitShowBanner = false;
        showBanner(memPlacementBn, bnPos, bnOrien, bnNmIsCl, bnWidth, bnDxCenter);
    }
    if (isWaitShowCollapseBanner) {
        isWaitShowCollapseBanner = false;
        showBannerCollapse(memPlacementCl, memPlacementBn, bnCollapsePos, bnOrien, bnClWidth, bnClDxCenter, 1, -1);
    }
    if (isWaitShowRectBanner) {
        isWaitShowRectBanner = false;
        showBannerRect(memPlacementRect, bnRectPos, bnRectWidth, bnRectDxCenter, bnRectDyVertical, 1);
    }
}

// ---------------------------------------------------------------- registry and lists

AdsBase* AdsHelper::findRegistered(int type) const {
    // Null means either that the id is not registered or that its adapter has been destroyed;
    // callers can't tell the two apart.
    for (const auto& [id, ads] : listAds)
        if (id == type) return ads.get();
    return nullptr;
}

bool AdsHelper::isUsable(int type) const {
    const AdsBase* a = findRegistered(type);
    return a && a->isEnable;
}

AdsBase* AdsHelper::getAdsFromId(int type) {
    if (isUsable(type)) return findRegistered(type);
    // Ids 20 and 21 fall back to adapter 0. With only adapter 0 usable, getAdsFromId(21) returns
    // that adapter, while isUsable(21) stays false.
    if ((type == 20 || type == 21) && isUsable(0)) return findRegistered(0);
    return nullptr;
}

// Keeps the order and repeats of ids, so {0, 6, 0} with 6 disabled gives adapter 0 twice. The
// fallback takes enabled adapters only, even with withDisabled set, so out can still end up empty.
void AdsHelper::buildAdsList(const std::vector<std::int32_t>& ids, std::vector<AdsRef>& out, bool withDisabled,
                             bool allEnabledIfEmpty) {
    out.clear();
    for (const std::int32_t id : ids) {
        AdsBase* a = findRegistered(id);
        if (a && (withDisabled || a->isEnable)) out.push_back(a->handle<AdsBase>());
    }
    if (!out.empty() || !allEnabledIfEmpty) return;
    for (const auto& [id, ads] : listAds)
        if (AdsBase* a = ads.get(); a && a->isEnable) out.push_back(ads);
}

void AdsHelper::initLists() {
    initListBN();
    initListNative();
    initListFull();
    initListFull2();
    initListGift();
}

void AdsHelper::initListBN() {
    // With no adapter enabled, the listed ones are taken as they are.
    bool anyEnabled = false;
    for (const auto& [id, ads] : listAds)
        if (AdsBase* a = ads.get(); a && a->isEnable) anyEnabled = true;

    // Only the circle list falls back to all enabled adapters; the other may stay empty.
    buildAdsList(currConfig.bnStepShowCircle, listStepShowBNCircle, !anyEnabled, true);
    buildAdsList(currConfig.bnStepShowRe, listStepShowBNRe, !anyEnabled, false);
    // A shorter list could leave the index past its end: index 3 with two entries goes back to 0.
    // A valid index is kept, so a rebuild does not restart the rotation.
    if (idxBNShowCircle >= static_cast<int>(listStepShowBNCircle.size())) idxBNShowCircle = 0;

    // Stored rules come first, and the bundled text is read only when none are stored. Text of 3
    // characters or fewer, such as "{}", is not parsed.
    std::string rules = PlayerPrefs::GetString("cf_ads_placement", "");
    if (rules.empty()) {
        if (std::optional<std::string> res = platform::Resources::LoadText("cfadsplacement"); res && !res->empty())
            rules = *res;
    }
    if (rules.size() > 3) parserConfigAdsPlacement(rules);
}

void AdsHelper::initListGift() {
    buildAdsList(currConfig.giftStepShowCircle, listStepShowGiftCircle, false, true);
    buildAdsList(currConfig.giftStepShowRe, listStepShowGiftRe, false, false);
    if (idxGiftShowCircle >= static_cast<int>(listStepShowGiftCircle.size())) idxGiftShowCircle = 0;
}

void AdsHelper::initListFull() {
    const bool admobUsable = isUsable(0);
    // These lists hold ids, not adapters, so 20 can stay as an entry of its own while adapter 0 is
    // usable.
    auto keep = [&](std::int32_t id) { return isUsable(id) || (id == 20 && admobUsable); };
    auto& circle = currConfig.fullStepShowCircle;
    // Edits the configuration's own list, so an id dropped here stays out until the steps are
    // parsed again, even if its adapter is enabled later.
    circle.erase(std::remove_if(circle.begin(), circle.end(), [&](std::int32_t id) { return !keep(id); }),
                 circle.end());
    if (circle.empty()) {
        // Adds the adapter's adsType, not its registry id; the two must match, or findRegistered
        // will not find the entry again.
        for (const auto& [id, ads] : listAds)
            if (AdsBase* a = ads.get(); a && a->isEnable) circle.push_back(a->adsType);
    }
    auto& re = currConfig.fullStepShowRe;
    re.erase(std::remove_if(re.begin(), re.end(), [&](std::int32_t id) { return !keep(id); }), re.end());
    if (idxFullShowCircle >= static_cast<int>(circle.size())) idxFullShowCircle = 0;
}

void AdsHelper::initListFull2() {
    const bool admobUsable = isUsable(0);
    auto& list = currConfig.full2StepShowCircle;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](std::int32_t id) {
                                  // Keeps 21 as well as 20 on the strength of adapter 0. There is
                                  // no fallback here, so the list may end up empty.
                                  return !(isUsable(id) || ((id == 20 || id == 21) && admobUsable));
                              }),
               list.end());
    if (idxFull2ShowCircle >= static_cast<int>(list.size())) idxFull2ShowCircle = 0;
}

void AdsHelper::initListNative() {
    listStepShowNative.clear();
    // Taken whether or not it is enabled, so users of this list must test isEnable themselves.
    if (AdsBase* a = findRegistered(0)) listStepShowNative.push_back(a->handle<AdsBase>());
}

// ---------------------------------------------------------------- placement rules

void AdsHelper::parserConfigAdsPlacement(const std::string& data) {
    try {
        // The ordered form keeps the keys in text order, so when two keys begin with the same
        // name, the later one is applied last.
        const nlohmann::ordered_json doc = platform::parseJson<nlohmann::ordered_json>(data);
        if (!doc.is_object()) throw std::invalid_argument("the placement rules are not a JSON object");
        for (const auto& [key, value] : doc.items()) {
            const std::vector<std::string> names = text::splitCopy(key, ',', true);
            if (names.empty()) continue;
            if (!value.is_object())
                throw std::invalid_argument("the rule of \"" + key + "\" is not a JSON object");
            std::shared_ptr<AdCfPlacement> first;
            // An existing rule is updated in place, so its show count, its last show time and the
            // fields absent from the JSON survive.
            if (auto it = listAdCf.find(names[0]); it != listAdCf.end() && it->second) {
                first = it->second;
            } else {
                first = std::make_shared<AdCfPlacement>();
                // Stored before it is read, so a value that fails leaves a rule with the defaults
                // and whatever was read up to then.
                listAdCf[names[0]] = first;
            }
            first->readJson(nlohmann::json(value));
            for (std::size_t i = 1; i < names.size(); ++i) {
                // Further names get a copy only when they have no rule yet. For "a,b" with "num"
                // 3, a takes 3, and b takes it only if it is new.
                if (auto it = listAdCf.find(names[i]); it != listAdCf.end() && it->second) continue;
                // This constructor leaves typeAd at 0, so "type_ad" reaches only the first name of
                // the key.
                listAdCf[names[i]] = std::make_shared<AdCfPlacement>(first.get());
            }
        }
    } catch (const std::exception& e) {
        // Rules applied before the failure stay; the keys after it are not read.
        platform::Debug::LogError(std::string("mysdk: ads helper parserConfigAdsPlacement ex=") + e.what());
    }
}

AdCfPlacement* AdsHelper::getCfAdsPlacement(const std::string& pl, int dfValue) {
    if (auto it = listAdCf.find(pl); it != listAdCf.end() && it->second) return it->second.get();
    // A negative dfValue asks for a lookup without creating. Otherwise the new rule is stored, so
    // its counts last between calls, and a later dfValue for the same name has no effect. The
    // table owns the returned pointer.
    if (dfValue < 0) return nullptr;
    auto rule = std::make_shared<AdCfPlacement>();
    rule->flagShow = dfValue;
    listAdCf[pl] = rule;
    return rule.get();
}

void AdsHelper::resetCfAdsPlacement() {
    // Clears the counts only; timeShow stays, so the least time between two shows still holds.
    for (auto& [name, rule] : listAdCf)
        if (rule) rule->countshow = 0;
}

// ---------------------------------------------------------------- special conditions

bool AdsHelper::checkSpecialCon(bool isForceNew) {
    // Forgetting the last range makes any matching rule count as changed, so its steps are parsed
    // again after the configuration was replaced.
    if (isForceNew) specialStartCurr = specialEndCurr = 0;
    const bool wasApplied = isApplySpec;
    specialTypeCurr = currConfig.specialType;
    fullDeltalTimeCurr = currConfig.fullDeltatime;
    isApplySpec = false;
    bool result = false;

    if (!currConfig.listSpecialShow.empty() && SDKManager::Instance) {
        const std::int64_t measure = currConfig.specialType == 0 ? SDKManager::Instance->counSessionGame
                                                                 : SDKManager::Instance->totalTimePlayGame;
        for (const SpecialConditionShow& rule : currConfig.listSpecialShow) {
            // The end is exclusive and the first match wins: with ranges 0 to 5 and 5 to 10, a
            // measure of 5 picks the second.
            if (!(rule.startCon <= measure && measure < rule.endCon)) continue;
            const bool changed = rule.startCon != specialStartCurr || rule.endCon != specialEndCurr;
            specialStartCurr = rule.startCon;
            specialEndCurr = rule.endCon;
            // A value of 0 or 1 keeps the interval of the configuration.
            if (rule.deltal4Show > 1) fullDeltalTimeCurr = rule.deltal4Show;
            // Copies: the parsers rebuild lists of the configuration that holds the rule.
            const std::string stepFull = rule.stepFull;
            const std::string stepGift = rule.stepGift;
            if (stepFull.size() > 3) {
                // Set even when the range has not changed; otherwise the block below would put the
                // normal steps back while the rule still applies.
                isApplySpec = true;
                if (changed) {
                    currConfig.parSerStepFull(std::string_view(stepFull));
                    result = true;
                }
            }
            if (stepGift.size() > 3) {
                isApplySpec = true;
                if (changed) {
                    currConfig.parSerStepGift(std::string_view(stepGift));
                    result = true;
                }
            }
            break;
        }
    }

    // No rule with steps applies any more, so the configured steps are parsed back in. The strings
    // are copied so that the views stay valid while the parsers change currConfig.
    if (wasApplied && !isApplySpec) {
        const std::string full = currConfig.stepShowFull;
        const std::string gift = currConfig.stepShowGift;
        currConfig.parSerStepFull(std::string_view(full));
        currConfig.parSerStepGift(std::string_view(gift));
        return true;
    }
    return result;
}

void AdsHelper::checkChangeSpecialCon() {
    if (!checkSpecialCon(false)) return;
    // Freshly parsed steps may name unusable adapters, and the lists of adapters still reflect the
    // old steps.
    initLists();
}

// ---------------------------------------------------------------- configuration hand-over

void AdsHelper::configWithRegion(bool iSFromFir) {
    // Saved before checkSpecialCon can put a rule's temporary steps into currConfig.
    currConfig.saveAllConfig();
    checkSpecialCon(true);
    initLists();
    initECPMFloorAdMobMy(iSFromFir);
    if (currConfig.OpenAdShowat == -1) return;
    if (GameHelper::Instance) {
        const std::string id = PlayerPrefs::GetString("mem_df0_open_id", OpenAdIdAndroid);
        GameHelper::Instance->configAppOpenAd(currConfig.OpenAdShowtype, currConfig.OpenAdShowat,
                                              currConfig.OpenAdIsShowFirstOpen, currConfig.OpenAdDelTimeOpen, id);
    }
    if (isDisableAds(0)) hideBanner();
}

void AdsHelper::initECPMFloorAdMobMy(bool iSFromFir) {
    if (AdsBase* a = adsAdmobMy.get(); a && iSFromFir) a->checkFloorInitRemote();
}

void AdsHelper::reinit() {
    // A failure leaves the lists as they are; it is logged, never passed on.
    try {
        // Not forced, so a rule already in force is not parsed again; the lists are rebuilt either
        // way, which picks up adapters enabled since.
        checkSpecialCon(false);
        initLists();
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("mysdk: ads helper reinit err=") + e.what());
    } catch (...) {
        platform::Debug::LogError("mysdk: ads helper reinit err=unknown error");
    }
}

// ---------------------------------------------------------------- mask and busy flag

bool AdsHelper::isDisableAds(int flag) {
    static constexpr int bits[] = {1, 2, 4};
    if (flag < 0 || flag > 2) {
        platform::Debug::LogWarning(fmt::format("mysdk: ads helper isDisableAds unknown kind {}", flag));
        return false;
    }
    // A set bit means enabled. With mask 5, kinds 0 and 2 may show and kind 1 is disabled.
    return (currConfig.maskAdsStatus & bits[flag]) == 0;
}

void AdsHelper::setIsAdsShowing(bool isshow) {
    isAdsShowing = isshow;
    // The call passes no value, so the field has to be set before it.
    if (GameHelper::Instance) GameHelper::Instance->setFlagAdShowing();
}

bool AdsHelper::checkBusyShowing() {
    if (!isAdsShowing) return false;
    // The busy state expires 30 s after the last mark, so a lost close report can't block shows
    // for good. A show marked at 100000 ms is busy at 129999 and free at 130000. The test itself
    // clears the flag.
    const std::int64_t elapsed = GameHelper::CurrentTimeMilisReal() - tShowAdsCheckContinue;
    if (elapsed < kBusyMillis) return true;
    setIsAdsShowing(false);
    return false;
}

std::int64_t AdsHelper::markShowStart(int type) {
    if (type == 0) isShowFulled = true;
    setIsAdsShowing(true);
    typeFullGift = type;
    showTransFullGift();
    const std::int64_t now = GameHelper::CurrentTimeMilisReal();
    // Restarts the 30 s window that checkBusyShowing measures.
    tShowAdsCheckContinue = now;
    return now;
}

// Uses the monotonic clock, so a change of the device's date can't stretch or shorten the gap.
// Until the first close the value is empty and isFullScreenJustClosed is false.
void AdsHelper::noteFullScreenClosed() { tFullScreenClosed = platform::Time::monotonicMillis(); }

bool AdsHelper::isFullScreenJustClosed() const {
    return tFullScreenClosed && platform::Time::monotonicMillis() - *tFullScreenClosed < kOpenAdAfterCloseMillis;
}

std::string AdsHelper::addPrefix(const std::string& placement, std::string_view prefix) {
    if (placement.rfind(prefix, 0) == 0) return placement;
    return std::string(prefix) + placement;
}

void AdsHelper::showTransFullGift() {
    platform::GameObject* bg = bgFullGift.get();
    if (!bg) return;
    bg->SetActive(false);
    platform::Handle<platform::GameObject> layer;
    if (!bg->children().empty() && bg->children().front()) {
        layer = bg->children().front()->handle();
        layer->SetActive(false);
    }
    // With no first child there is nothing to reveal later, so nothing is queued.
    if (!layer) return;
    if (!AdsProcessCB::Exists()) {
        platform::Debug::LogWarning("mysdk: ads helper showTransFullGift no main-thread queue");
        return;
    }
    AdsProcessCB::Instance().Enqueue(
        [bgRef = bgFullGift, layer] {
            // Both objects may be gone after the second has passed. The child appears only if the
            // background was activated in the meantime, so a show that has already ended does not
            // bring it up.
            platform::GameObject* back = bgRef.get();
            platform::GameObject* second = layer.get();
            if (back && second && back->activeInHierarchy()) second->SetActive(true);
        },
        1.0f);
}

void AdsHelper::clearCurrAds(const std::string& placement) {
    for (const auto& [id, ads] : listAds) {
        if (AdsBase* a = ads.get()) {
            a->clearCurrFull(placement);
            a->clearCurrGift(placement);
        }
    }
}

// ---------------------------------------------------------------- counters and logs

void AdsHelper::logCountTotal() {
    // Stays at the largest value instead of overflowing into a negative count.
    countTotalShowAds = saturatingIncrement(countTotalShowAds);
    const int count = countTotalShowAds;
    PlayerPrefs::SetInt("mem_count_to_show", count);
    const std::string name = fmt::format("show_ads_total_{:03}", count);
    FIRhelper::logEvent(name);
    // AppsFlyer gets only 3, 5, 15 and every tenth count, while Firebase gets them all. The name
    // is padded to three digits, as in show_ads_total_007, and grows longer from 1000 on.
    if (count == 3 || count == 5 || count == 10 || count == 15 || count % 10 == 0)
        AppsFlyerHelperScript::logEvent(name, {});
}

void AdsHelper::checkLogVipAds() {
    // Calculated in 64 bits so that large stored counts can't overflow.
    const std::int64_t points = 2 * static_cast<std::int64_t>(PlayerPrefs::GetInt("count_full_4_point", 0)) +
                                3 * static_cast<std::int64_t>(PlayerPrefs::GetInt("count_gift_4_point", 0));
    if (points <= LowPoint4LogVipAds) return;
    std::int64_t p = points;
    // Rounds down to a whole step; a step of 0 or less skips this and so avoids dividing by zero.
    // With 4 and 3 stored, points are 8 + 9 = 17, and a step of 5 gives 15, logged as SR_015.
    if (StepPoint4LogVipAds > 0) p -= points % StepPoint4LogVipAds;
    p = std::clamp<std::int64_t>(p, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // Points that round to the value logged last send nothing, so 18 and 19 stay silent after 17
    // and 20 logs again.
    if (p == PlayerPrefs::GetInt("point_last_log_vipads", 0)) return;
    PlayerPrefs::SetInt("point_last_log_vipads", static_cast<std::int32_t>(p));
    FIRhelper::logEvent(fmt::format("SR_{:03}", p));
}

}  // namespace davazi::sdk
