// The remote-configuration fetch (once per launch, after the analytics service
// is ready) and the parser of the ads documents, which runs the other
// configuration parsers after it.
//
// Every document is read with ordered JSON so that entries are visited in the
// document's order. The whole parse runs inside one guard: the first error ends
// it with "mysdk: ex=<error>"; what was applied before stays, nothing after runs.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/in_world/GoogleHelper.h"
#include "ads/adapters/AdsAdmobMyLow.h"
#include "ads/orchestration/AdsHelper.h"
#include "ads/orchestration/ObjectAdsCf.h"
#include "foundation/GameHelper.h"
#include "foundation/PlayBounds.h"
#include "foundation/SdkUtil.h"
#include "platform/Json.h"
#include "platform/Firebase.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "sdk_hub/FIRParserOtherConfig.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/MediaSourceType.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace fb = platform::firebase;
using Json = nlohmann::ordered_json;
using platform::Debug;
using platform::PlayerPrefs;

namespace {

// Set when this launch's fetch was asked for; a second initialisation fetches nothing.
bool gFetchStarted = false;

// The flag belongs to the process and not to a component, so a new FIRhelper does not fetch again;
// it takes this reset to allow another fetch.
TANDREL_PROCESS_RESET(resetRemoteConfigFetch) { gFetchStarted = false; }

// Lands in parserConfig's guard. Being noreturn, it lets the converters below end in a call to it
// without returning a value.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// The remote document of `key`, or none when its value is empty or missing.
// A value that is not a JSON object is an error.
std::optional<Json> document(const char* key) {
    const std::string text = fb::RemoteConfig::GetValue(key).StringValue;
    if (text.empty()) return std::nullopt;
    Json doc = platform::parseJson<Json>(text);
    if (!doc.is_object()) fail(std::string(key) + " is not a JSON object");
    return doc;
}

const Json& asObject(const Json& value, const std::string& what) {
    if (!value.is_object()) fail(what + " is not a JSON object");
    return value;
}

// General number conversion: a JSON number (rounded half to even) or a decimal
// text, within the 32-bit range.
std::int32_t toInt(const Json& value, const std::string& what) {
    // Integers that are not negative are normally held as unsigned, so they are compared as
    // unsigned: 3000000000 is above 2147483647 and falls through to the range error instead of
    // wrapping to a negative number.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u <= std::uint64_t(std::numeric_limits<std::int32_t>::max())) return std::int32_t(u);
        } else {
            const auto i = value.get<std::int64_t>();
            if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
                return std::int32_t(i);
        }
        fail(what + " is out of the integer range");
    }
    if (value.is_number_float()) {
        // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is tested after
        // rounding and before the cast, which is undefined for a value that does not fit:
        // 2147483647.4 passes as 2147483647, while 2147483647.5 rounds to 2147483648 and fails.
        const double rounded = std::nearbyint(value.get<double>());
        if (rounded >= double(std::numeric_limits<std::int32_t>::min()) &&
            rounded <= double(std::numeric_limits<std::int32_t>::max()))
            return std::int32_t(rounded);
        fail(what + " is out of the integer range");
    }
    if (value.is_string()) {
        if (const auto parsed = adscf_detail::tryParseInt32(value.get_ref<const std::string&>())) return *parsed;
        fail(what + " is not a number");
    }
    // Booleans, arrays, objects and null end here. A null number therefore ends the parse, while a
    // null text counts as none.
    fail(what + " is not a number");
}

// A text setting: a JSON string, or null for none. Anything else is an error.
std::optional<std::string> toText(const Json& value, const std::string& what) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) fail(what + " is not a text");
    return value.get<std::string>();
}

// The result points into `text`, so it may be used only while that string lives and is unchanged.
// It keeps null apart from an empty text, a difference the stored copies of the settings lose.
AdsCfText view(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

// Null means the key is absent; a key present with a JSON null still gives a pointer. The pointer
// is good for as long as the document is.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Runs `apply` with the converted value when `key` is present.
template <class F>
void withInt(const Json& entry, const char* key, F&& apply) {
    // An absent key leaves the setting as it was, whether that came from an earlier entry or from
    // before the parse. The key also serves as the name in the error text.
    if (const Json* v = member(entry, key)) apply(toInt(*v, key));
}

template <class F>
void withText(const Json& entry, const char* key, F&& apply) {
    // A present null still runs `apply`, with none, so it can clear a setting that an absent key
    // would leave alone.
    if (const Json* v = member(entry, key)) apply(toText(*v, key));
}

AdsHelper& hub() {
    // The pointer can be null, for instance after checkCoty has cleared it; the parse then ends
    // with a message instead of a null dereference.
    if (!AdsHelper::Instance) fail("the ads hub is missing");
    return *AdsHelper::Instance;
}

const std::string& deviceCountry() {
    if (!GameHelper::Instance) fail("the device helper is missing");
    return GameHelper::Instance->countryCode;
}

// "default", or a name containing the device's country code; with `skipEmptyCode`
// an empty code matches nothing but "default".
bool applies(const std::string& name, bool skipEmptyCode) {
    // Tested first, so a document with nothing but a "default" entry needs no device helper.
    if (name == "default") return true;
    const std::string& code = deviceCountry();
    if (skipEmptyCode && code.empty()) return false;
    // A substring match, so one entry can serve several countries: "us,gb" applies to a device
    // with "gb". An empty code is found at position 0 of every name, so without `skipEmptyCode`
    // such a device takes every entry.
    return name.find(code) != std::string::npos;
}

// One entry of "ads_region_android".
void applyRegionEntry(const std::string& name, const Json& entry) {
    AdsHelper& h = hub();
    // A reference to the hub's live settings, not a copy: each line below takes effect at once,
    // which is why the settings read before an error stay.
    ObjectAdsCf& cf = h.currConfig;
    Debug::Log("mysdk: parserConfig ads country=" + name);
    // Takes the device's own code, not the entry's name: "us,gb" on a "gb" device stores "gb". A
    // "default" entry leaves the code alone.
    if (name != "default") cf.countrycode = deviceCountry();

    withInt(entry, "maskAdsStatus", [&](std::int32_t v) { cf.maskAdsStatus = v; });
    withInt(entry, "bnReload", [&](std::int32_t v) { cf.timeReloadBanner = v; });
    withInt(entry, "bnChangeCl", [&](std::int32_t v) { cf.timeChangeCl2Banner = v; });
    withInt(entry, "bnAutoReload", [&](std::int32_t v) { cf.timeAutoReloadBanner = v; });
    withInt(entry, "bnclAutoReload", [&](std::int32_t v) { cf.timeAutoReloadBannerCl = v; });
    withInt(entry, "bnclTypeAutoReload", [&](std::int32_t v) { cf.typeAutoReloadBannerCl = v; });
    withInt(entry, "fullTotalOfday", [&](std::int32_t v) { cf.fullTotalOfday = v; });
    withInt(entry, "fullLevelStart", [&](std::int32_t v) { cf.fullLevelStart = v; });
    withInt(entry, "fullSessionStart", [&](std::int32_t v) { cf.fullSessionStart = v; });
    // Widened before multiplying, because 3000000 seconds make 3000000000 milliseconds, more than
    // 32 bits hold.
    withInt(entry, "fullTimeStart", [&](std::int32_t v) { cf.fullTimeStart = std::int64_t(v) * 1000; });
    withInt(entry, "defaultFullNumover", [&](std::int32_t v) { cf.fullDefaultNumover = v; });
    withInt(entry, "fullShowPlaying", [&](std::int32_t v) { cf.fullShowPlaying = v; });
    withText(entry, "fullExcluseRun", [&](const std::optional<std::string>& t) {
        // The text settings follow one pattern: the raw text is stored, with null as an empty
        // text, and the parser then receives the original, where null is still none.
        cf.excluseFullrunning = t.value_or("");
        cf.parSerExcluseFull(view(t));
    });
    withInt(entry, "fullDeltatime", [&](std::int32_t v) { cf.fullDeltatime = ObjectAdsCf::secondsToMillis32(v); });
    withInt(entry, "loadMaxLow", [&](std::int32_t v) { cf.isLoadMaxLow = v; });
    withInt(entry, "giftTotalOfday", [&](std::int32_t v) { cf.giftTotalOfday = v; });
    withInt(entry, "giftDeltatime", [&](std::int32_t v) {
        // The remote value is in seconds and the limit constant in milliseconds, so the constant
        // is divided by 1000 and the limit applied before the conversion.
        cf.giftDeltatime = ObjectAdsCf::secondsToMillis32(
            atMostForPlay("giftDeltatime", v, ObjectAdsCf::kGiftDeltatimeMostMillis / 1000, "seconds"));
    });
    withInt(entry, "Sdk_version_show_banner", [&](std::int32_t v) { cf.verShowBanner = v; });
    withText(entry, "interval_showfull", [&](const std::optional<std::string>& t) {
        cf.fullIntervalnumover = t.value_or("");
        // One parser serves both interval texts; the flag is true here and false for
        // "interval_showcl".
        cf.parserIntervalnumoverShow(view(t), true);
    });
    withText(entry, "steplevel_showfull", [&](const std::optional<std::string>& t) {
        cf.fullStepLevel = t.value_or("");
        cf.parserFullStepLevelShow(view(t));
    });
    withText(entry, "step_show_banner", [&](const std::optional<std::string>& t) {
        cf.stepShowBanner = t.value_or("");
        cf.parSerStepBN(view(t));
    });
    withText(entry, "interval_showcl", [&](const std::optional<std::string>& t) {
        cf.clIntervalnumover = t.value_or("");
        cf.parserIntervalnumoverShow(view(t), false);
    });
    withText(entry, "step_show_native", [&](const std::optional<std::string>& t) { cf.parSerStepNative(view(t)); });
    withText(entry, "step_show_full", [&](const std::optional<std::string>& t) {
        cf.stepShowFull = t.value_or("");
        cf.parSerStepFull(view(t));
    });
    withText(entry, "step_show_gift", [&](const std::optional<std::string>& t) {
        cf.stepShowGift = t.value_or("");
        cf.parSerStepGift(view(t));
    });
    // An explicit null is passed on to the parser, while an absent key skips it.
    if (const Json* special = member(entry, "special_con")) {
        if (!special->is_null() && !special->is_object()) fail("special_con is not a JSON object");
        cf.parSerSpecial(*special);
    }
    withInt(entry, "cf_open_ad_typen", [&](std::int32_t v) { cf.OpenAdShowtype = v; });
    withInt(entry, "cf_open_ad_showat", [&](std::int32_t v) { cf.OpenAdShowat = v; });
    withInt(entry, "cf_open_ad_show_firstopen", [&](std::int32_t v) { cf.OpenAdIsShowFirstOpen = v; });
    withInt(entry, "cf_open_ad_deltime", [&](std::int32_t v) { cf.OpenAdDelTimeOpen = v; });
    withInt(entry, "cf_open_ad_level_show", [&](std::int32_t v) { cf.OpenadLvshow = v; });
    withInt(entry, "cf_open_ad_wait_first", [&](std::int32_t v) {
        cf.OpenAdTimeWaitShowFirst =
            atMostForPlay("cf_open_ad_wait_first", v, ObjectAdsCf::kOpenAdWaitFirstMostSeconds, "seconds");
    });
    withInt(entry, "cf_open_newlogic", [&](std::int32_t v) {
        // Written to the store and to the running hub together, so that the two agree.
        PlayerPrefs::SetInt("cf_open_newlogic", v);
        h.isNewlogFirtOpen = v;
    });
    withInt(entry, "cf_type_myopenad", [&](std::int32_t v) { cf.typeMyopenAd = v; });
    withInt(entry, "cf_lv_ktro", [&](std::int32_t v) { PlayerPrefs::SetInt("cf_lv_ktro", v); });
    withInt(entry, "cf_logic_iron", [&](std::int32_t v) {
        // Only the install-source class 6 keeps the remote switch; every other class runs with it off.
        const bool keeps = SDKManager::Instance && SDKManager::Instance->mediaType == MediaSourceType::ironsource_int;
        // With no SDKManager the switch is off too. What is stored is the resulting value: a
        // remote 1 on another install source is saved and applied as 0.
        const std::int32_t value = keeps ? v : 0;
        PlayerPrefs::SetInt("mem_cf_login_iron", value);
        h.statusLogicIron = value;
    });

    // The keys below apply to every country, so they are read from the "default" entry alone; in a
    // country's entry they are ignored.
    if (name != "default") return;
    withInt(entry, "is_log_admob_va2af", [&](std::int32_t v) {
        // The static serves this launch, and the stored copy is what Awake loads at the next one.
        FIRhelper::isLogAdmobRevenueAppsFlyer = v;
        PlayerPrefs::SetInt("is_log_admob_va2af", v);
    });
    withInt(entry, "is_log_admob_va2af_me", [&](std::int32_t v) {
        FIRhelper::isLogAdmobRevenueAppsFlyerinMe = v;
        PlayerPrefs::SetInt("is_log_admob_va2af_me", v);
    });
    withInt(entry, "ad_va_divide", [&](std::int32_t v) {
        PlayerPrefs::SetInt("ad_va_divide", v);
        // A divisor of 0 or less would make every AdMob revenue report an infinity:
        // the divisor in force stays (the next launch ignores the stored value too).
        if (v > 0)
            FIRhelper::AdmobRevenewDivide = v;
        else
            Debug::LogWarning(fmt::format("mysdk: parserConfig ad_va_divide={} ignored", v));
    });
}

// One entry of "ads_region2_android".
void applyRegion2Entry(const std::string& name, const Json& entry) {
    ObjectAdsCf& cf = hub().currConfig;
    Debug::Log("mysdk: parserfull2 country=" + name);
    // The final "n" belongs to the remote key, as in "cf_open_ad_typen" above; the lookup is
    // exact, so the spelling has to match the document.
    withInt(entry, "full2LevelStartn", [&](std::int32_t v) { cf.full2LevelStart = v; });
    withInt(entry, "full2Deltatime", [&](std::int32_t v) { cf.full2Deltatime = ObjectAdsCf::secondsToMillis32(v); });
    withInt(entry, "full2TypeShow", [&](std::int32_t v) { cf.full2TypeShow = v; });
    withInt(entry, "full2Numover", [&](std::int32_t v) { cf.full2Numover = v; });
    withText(entry, "step_show_full2", [&](const std::optional<std::string>& t) {
        cf.stepShowFull2 = t.value_or("");
        cf.parSerStepFull2(view(t));
    });
}

// An ad-unit id text; null counts as none.
std::string idText(const Json& value, const std::string& what) { return toText(value, what).value_or(""); }

// The ids of one network of "admob_defaultid_android". `fullImgKey` is tried before
// "cf_full" (AdMob only); `openKey` receives the app-open id.
void applyDefaultIds(AdsBase& ads, const Json& ids, const char* openKey, bool withFullImg) {
    // Names are matched by the part they contain, so the order of the tests matters: "cf_full_img"
    // also contains "cf_full" and has to be tried first. For a network without `withFullImg` such
    // a name sets the ordinary full-screen id.
    for (const auto& [name, value] : ids.items()) {
        const std::string& n = name;
        const auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
        if (has("cf_banner")) {
            ads.setBannerId(idText(value, n));
        } else if (has("cf_open")) {
            // A null id leaves the stored one in place, whereas a null banner, full or gift id
            // reaches the adapter as an empty text.
            if (auto id = toText(value, n)) PlayerPrefs::SetString(openKey, *id);
        } else if (withFullImg && has("cf_full_img")) {
            if (auto id = toText(value, n)) PlayerPrefs::SetString("mem_df_full_img_id", *id);
        } else if (has("cf_full")) {
            ads.setFullId(idText(value, n));
        } else if (has("cf_gift")) {
            ads.setGiftId(idText(value, n));
        }
    }
}

void applyDefaultIdsDocument(const Json& doc) {
    for (const auto& [network, ids] : doc.items()) {
        // A pointer to member names the adapter without touching the hub, so a network not listed
        // below is skipped before its content, the hub or the adapter is checked.
        AdsHelper::AdsRef AdsHelper::*slot = nullptr;
        const char* openKey = nullptr;
        if (network == "admob") {
            slot = &AdsHelper::adsAdmobMy;
            openKey = "mem_df0_open_id";
        } else if (network == "applovin") {
            slot = &AdsHelper::adsApplovinMax;
            openKey = "mem_df6_open_id";
        } else if (network == "iron") {
            slot = &AdsHelper::adsIron;
            openKey = "mem_df3_open_id";
        } else {
            continue;
        }
        asObject(ids, network);
        AdsBase* ads = (hub().*slot).get();
        // A listed network whose adapter is absent ends the parse, so the documents after this one
        // are not applied either.
        if (!ads) fail("the " + network + " adapter is missing");
        applyDefaultIds(*ads, ids, openKey, network == "admob");
    }
}

// The placement-line text of one kind: "group,index,list" per group, joined by '#'.
// `lastList` receives the list of the last group.
std::string placementLine(const std::string& kind, const Json& groups, std::string& lastList) {
    asObject(groups, kind);
    // For example {"default": {"idx_high_priority": 0, "list": "a"}, "x": {"list": "b"}} gives
    // "default,0,a#x,-1,b" and leaves "b" in `lastList`. An empty object gives an empty line and
    // an empty list.
    std::string line;
    lastList.clear();
    bool first = true;
    for (const auto& [group, body] : groups.items()) {
        asObject(body, kind + "." + group);
        std::int32_t index = -1;
        if (const Json* i = member(body, "idx_high_priority")) index = toInt(*i, "idx_high_priority");
        const Json* list = member(body, "list");
        // The list is required, though it may be null, which is written as empty; the index is
        // optional and defaults to -1.
        if (!list) fail(kind + "." + group + " has no list");
        lastList = toText(*list, "list").value_or("");
        if (!first) line += '#';
        first = false;
        line += fmt::format("{},{},{}", group, index, lastList);
    }
    return line;
}

void applyPlacementDocument(const Json& doc) {
    AdsHelper& h = hub();
    ObjectAdsCf& cf = h.currConfig;
    for (const auto& [kind, groups] : doc.items()) {
        std::string lastList;
        // Built before the kind is looked at, so a malformed body ends the parse even under a kind
        // that no branch below uses.
        const std::string line = placementLine(kind, groups, lastList);
        if (kind == "cf_openad") {
            // Each kind's line is replaced whole: groups from an earlier configuration that the
            // document leaves out are gone.
            cf.adCfPlacementOpen = line;
        } else if (kind == "cf_banner") {
            cf.adCfPlacementBanner = line;
        } else if (kind == "cf_banner_collapse") {
            cf.adCfPlacementCollapse = line;
        } else if (kind == "cf_banner_rect") {
            cf.adCfPlacementRect = line;
        } else if (kind == "cf_native") {
            cf.adCfPlacementNative = line;
        } else if (kind == "cf_nativefull") {
            cf.adCfPlacementNtFull = line;
        } else if (kind == "cf_full_img") {
            // The second AdMob instance reads its lines from this key when it starts.
            PlayerPrefs::SetString("mem_ad_placement_low", line);
            // The cast gives null both for an absent adapter and for one of another type; the line
            // then waits in the store.
            if (auto* low = dynamic_cast<AdsAdmobMyLow*>(h.adsAdmobMyLower.get())) low->initIdLow(line);
        } else if (kind == "cf_full") {
            cf.adCfPlacementFull = line;
        } else if (kind == "cf_gift") {
            cf.adCfPlacementGift = line;
        } else if (kind == "cf_immersive") {
            // Only the last group's list counts for this kind: with lists "a", "b" and "c" in
            // three groups, "c" is stored and handed over. It is stored first, so it is kept even
            // when no GoogleHelper exists.
            PlayerPrefs::SetString("mem_list_immirsive", lastList);
            if (GoogleHelper::Instance) GoogleHelper::Instance->initListIds(lastList);
        }
    }
}

// One applying entry of a floor document into the three floor strings.
void applyFloorEntry(const Json& entry, std::string& banner, std::string& full, std::string& gift) {
    // Both floor documents share this: an absent kind keeps its floor text, and a null one empties
    // it.
    withText(entry, "cf_banner", [&](const std::optional<std::string>& t) { banner = t.value_or(""); });
    withText(entry, "cf_full", [&](const std::optional<std::string>& t) { full = t.value_or(""); });
    withText(entry, "cf_gift", [&](const std::optional<std::string>& t) { gift = t.value_or(""); });
}

// One entry of "mytarget_ad_placement".
void applyMytargetFloorEntry(const std::string& name, const Json& entry) {
    ObjectAdsCf& cf = hub().currConfig;
    Debug::Log("mysdk: parserConfig mytarget ecpm floor country=" + name);
    applyFloorEntry(entry, cf.mytargetStepFloorECPMBanner, cf.mytargetStepFloorECPMFull, cf.mytargetStepFloorECPMGift);
}

// One entry of "yandex_ad_placement".
void applyYandexFloorEntry(const std::string& name, const Json& entry) {
    ObjectAdsCf& cf = hub().currConfig;
    Debug::Log("mysdk: parserConfig yandex ecpm floor country=" + name);
    applyFloorEntry(entry, cf.yandexStepFloorECPMBanner, cf.yandexStepFloorECPMFull, cf.yandexStepFloorECPMGift);
}

// Runs `apply(name, entry)` on each entry of the remote document `key` that
// applies to this device (see `applies`); true when one did.
template <class F>
bool forApplyingEntries(const char* key, bool skipEmptyCode, F&& apply) {
    // All matching entries are applied in document order, so a later one overrides the keys it
    // repeats. With bnReload 30 under "default" and then 45 under "us", a "us" device ends with
    // 45; with "default" last it ends with 30.
    const auto doc = document(key);
    if (!doc) return false;
    bool any = false;
    for (const auto& [name, entry] : doc->items()) {
        // Entries for other devices are passed over before the object check, so a malformed one
        // among them does not end the parse.
        if (!applies(name, skipEmptyCode)) continue;
        asObject(entry, name);
        apply(name, entry);
        // Counts an entry as applied even if it held none of the known keys.
        any = true;
    }
    return any;
}

}  // namespace

void FIRhelper::fetchConfig() {
    if (statusInitFir != 1 || gFetchStarted) return;
    // Set before the request and not cleared on failure, so a failed fetch is not tried again in
    // this launch.
    gFetchStarted = true;
    const auto self = handle<FIRhelper>();
    fb::RemoteConfig::FetchAsync(0, [self](bool done) {
        SdkUtil::logd("mysdk: fir fetch completed=", done);
        // The path is chosen by the recorded status; `done` is only logged.
        switch (fb::RemoteConfig::lastFetchStatus()) {
            case fb::LastFetchStatus::Success: {
                Debug::Log(fmt::format("mysdk: fir Remote data loaded and ready (last fetch time {}-{}).",
                                       fb::RemoteConfig::fetchTimeMillis(), SdkUtil::CurrentTimeMilis()));
                fb::RemoteConfig::ActivateAsync([self](bool) {
                    // The parse waits for activation so that GetValue reads the fetched values.
                    // The flag passed in is ignored, and a component destroyed meanwhile parses
                    // nothing.
                    if (FIRhelper* me = self.get()) me->parserConfig();
                });
                break;
            }
            case fb::LastFetchStatus::Failure:
                // No parse runs here, so isFetchConfig stays 0, FirConfigGet goes on returning the
                // callers' defaults and the ads settings remain as they were.
                SdkUtil::logd("mysdk: fir fetch failed, reason=", int(fb::RemoteConfig::lastFetchFailureReason()),
                              " throttled until ", fb::RemoteConfig::throttledEndTimeMillis());
                break;
            case fb::LastFetchStatus::Pending:
                SdkUtil::logd("mysdk: fir fetch still pending");
                break;
        }
    });
}

void FIRhelper::parserConfig() {
    try {
        Debug::Log("mysdk: parserConfig0");
        // Set before any document is read and left at 1 after an error, so FirConfigGet answers
        // with remote values even when the ads part of the parse failed.
        isFetchConfig = 1;
        bool changed = false;

        if (forApplyingEntries("ads_region_android", true, applyRegionEntry)) changed = true;
        if (forApplyingEntries("ads_region2_android", false, applyRegion2Entry)) changed = true;
        // Does not set `changed`: these ids go straight to the adapters and the store, not into
        // currConfig.
        if (auto doc = document("admob_defaultid_android")) applyDefaultIdsDocument(*doc);
        if (auto doc = document("cf_ids_placement")) {
            applyPlacementDocument(*doc);
            // An empty object changed nothing; a document with at least one kind counts as a
            // change.
            if (!doc->empty()) changed = true;
        }
        if (forApplyingEntries("mytarget_ad_placement", false, applyMytargetFloorEntry)) changed = true;
        if (forApplyingEntries("yandex_ad_placement", false, applyYandexFloorEntry)) changed = true;
        // Called once, after all the ads documents, so the hub is reconfigured from the complete
        // settings and not after each part. When nothing applied, the hub is not touched.
        if (changed) hub().configWithRegion(true);

        parserPromo();
        parserUpdateGame();
        parserMoregame();
        parserCfGame();
        FIRParserOtherConfig::parserInGameConfig();

        // Comes last so that listeners find every setting in place; after an error it is not
        // reached. An exception thrown by a listener is caught below and logged like a parse
        // error.
        if (!CBGetconfig.empty()) CBGetconfig.raise();
        Debug::Log("mysdk: parserConfig1");
    } catch (const std::exception& e) {
        Debug::Log(std::string("mysdk: ex=") + e.what());
    } catch (...) {
        Debug::Log("mysdk: ex=unknown error");
    }
}

}  // namespace davazi::sdk
