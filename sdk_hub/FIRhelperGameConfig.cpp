// The game and SDK settings of the remote configuration, mirrored into the
// key-value store, and the update check.
//
// These parsers run inside the configuration parse's one error guard and have
// none of their own: a malformed value throws, and the parse ends there with
// what was written before it kept.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/in_world/AdAudioHelper.h"
#include "ads/in_world/AdCanvasHelper.h"
#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelperAndroid.h"
#include "foundation/TextUtil.h"
#include "platform/Json.h"
#include "platform/DateTime.h"
#include "platform/Firebase.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/AppConfig.h"
#include "sdk_hub/FIRParserOtherConfig.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

namespace {

namespace fb = platform::firebase;
using nlohmann::json;
using platform::Debug;
using platform::PlayerPrefs;

// Minutes an optional update offer waits before it is shown again.
constexpr std::int64_t kOptionalOfferGapMinutes = 1800;

// Every caller takes an empty result as "nothing configured" and leaves the stored settings as
// they are.
std::string remoteText(const char* key) { return fb::RemoteConfig::GetValue(key).StringValue; }

// The vendor's integer view of a non-empty remote value, narrowed to 32 bits.
std::optional<std::int32_t> remoteInt(const char* key) {
    const fb::ConfigValue v = fb::RemoteConfig::GetValue(key);
    // Leaving before LongValue keeps an unset key from being read as a number; the empty optional
    // tells the caller to write nothing.
    if (v.StringValue.empty()) return std::nullopt;
    return static_cast<std::int32_t>(v.LongValue());
}

// Without a remote value the number stored by an earlier fetch stays in force. The value is also
// returned, so a caller can apply it at once to a live object besides storing it.
std::optional<std::int32_t> mirrorInt(const char* remoteKey, const char* storeKey) {
    const auto v = remoteInt(remoteKey);
    if (v) PlayerPrefs::SetInt(storeKey, *v);
    return v;
}

std::optional<std::int32_t> mirrorInt(const char* key) { return mirrorInt(key, key); }

// Same rule as mirrorInt: an empty remote text never overwrites the stored one, so a stored text
// cannot be cleared by emptying the remote key.
std::optional<std::string> mirrorText(const char* remoteKey, const char* storeKey) {
    std::string v = remoteText(remoteKey);
    if (v.empty()) return std::nullopt;
    PlayerPrefs::SetString(storeKey, v);
    return v;
}

// The event-log server's address is sent the device's identifiers: only an
// absolute http(s) address with a host, free of spaces and control characters.
bool isWebAddress(std::string_view url) {
    std::size_t schemeEnd = 0;
    // Only this copy of the first eight characters is lowered, enough for the longer prefix; the
    // address itself keeps its case, which matters in paths. A shorter address just gives a
    // shorter head.
    const std::string head = text::toLowerAscii(std::string(url.substr(0, 8)));
    auto lowerStarts = [&](std::string_view prefix) { return text::startsWith(head, prefix); };
    if (lowerStarts("https://"))
        schemeEnd = 8;
    else if (lowerStarts("http://"))
        schemeEnd = 7;
    else
        return false;
    // The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative
    // and caught by the test against 0x20.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    const std::string_view rest = url.substr(schemeEnd);
    // The authority ends at the first slash, question mark or hash; when there is none,
    // find_first_of gives npos and substr takes the whole rest.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    // A leading colon would be a port without a host, and an @ would put user data in front of the
    // real host name, so both are refused along with an empty authority.
    return !authority.empty() && authority.front() != ':' && authority.find('@') == std::string_view::npos;
}

// ---- Members of the remote documents ----

std::int32_t jsonInt(const json& v, const char* what) {
    // The unsigned case comes first because nlohmann's is_number_integer is true for unsigned
    // numbers too, and reading a huge one as int64 would wrap it before the range test.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT32_MAX)) return static_cast<std::int32_t>(u);
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<std::int32_t>(i);
    } else {
        throw std::invalid_argument(fmt::format("\"{}\" is not a whole number: {}", what, v.dump()));
    }
    // Reached only by whole numbers outside the range: 2147483648 fails the test in the unsigned
    // branch and falls through to here, while 3.0 is a float and has already thrown above.
    throw std::out_of_range(fmt::format("\"{}\" does not fit 32 bits: {}", what, v.dump()));
}

// A text member; JSON null stands for the empty text.
std::string jsonText(const json& v, const char* what) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw std::invalid_argument(fmt::format("\"{}\" is not a text: {}", what, v.dump()));
    return v.get<std::string>();
}

// The result refers into ob, so it must not outlive that document. The doc argument serves only
// the error text.
const json& requiredMember(const json& ob, const char* key, const char* doc) {
    const auto it = ob.find(key);
    if (it == ob.end()) throw std::invalid_argument(fmt::format("{} lacks \"{}\"", doc, key));
    return *it;
}

// Valid JSON such as [1] is refused too, so callers can look members up by name without testing
// the type again.
json parseObject(const std::string& text, const char* doc) {
    json value = platform::parseJson<json>(text);
    if (!value.is_object()) throw std::invalid_argument(fmt::format("{} is not a JSON object", doc));
    return value;
}

// House billboard creatives: "img[;link]" per element of "6x5", joined by '#';
// the link only when it is longer than 5 characters. None when "6x5" is absent.
std::optional<std::string> houseCreatives(const json& doc) {
    static constexpr const char* kDoc = "adcanvas_df_v1_android";
    const auto list = doc.find("6x5");
    // Absent and empty differ for the caller: no "6x5" leaves the stored creatives alone, while an
    // empty array gives an empty text that replaces them.
    if (list == doc.end()) return std::nullopt;
    if (!list->is_array()) throw std::invalid_argument("\"6x5\" of adcanvas_df_v1_android is not an array");
    std::string joined;
    // A flag rather than a test for empty text, because a null "img" can make the first piece
    // empty and its separator must still be written.
    bool first = true;
    for (const json& item : *list) {
        if (!item.is_object()) throw std::invalid_argument("an element of \"6x5\" is not a JSON object");
        std::string piece = jsonText(requiredMember(item, "img", kDoc), "img");
        const json& linkValue = requiredMember(item, "link", kDoc);
        if (linkValue.is_null()) throw std::invalid_argument("an element of \"6x5\" has a null link");
        const std::string link = jsonText(linkValue, "link");
        // With items (img "a", link "xyz123") and (img "b", link "x") the result is "a;xyz123#b":
        // six characters pass the test, one does not.
        if (text::utf16Length(link) > 5) piece += ";" + link;
        if (!first) joined += '#';
        joined += piece;
        first = false;
    }
    return joined;
}

}  // namespace

// ---- Update offer ----

void FIRhelper::parserUpdateGame() {
    static constexpr const char* kDoc = "cf_game_update_android";
    const std::string data = remoteText(kDoc);
    if (data.empty()) return;
    const json doc = parseObject(data, kDoc);

    // All members are read before the first store write, so a missing or mistyped one throws while
    // the previous offer is still whole. "status" and "version" are required; the others have
    // defaults.
    const std::int32_t status = jsonInt(requiredMember(doc, "status", kDoc), "status");
    const std::int32_t version = jsonInt(requiredMember(doc, "version", kDoc), "version");
    std::int32_t day = 0;
    // With no "day" the offer needs no waiting time after the install day.
    if (const auto it = doc.find("day"); it != doc.end()) day = jsonInt(*it, "day");
    auto optionalText = [&](const char* key, std::string def) {
        const auto it = doc.find(key);
        // The default is for an absent member only; a "gameid" of JSON null becomes the empty
        // text, not the app's own id.
        return it == doc.end() ? def : jsonText(*it, key);
    };
    const std::string gameid = optionalText("gameid", AppConfig::appid);
    const std::string title = optionalText("title", "");
    const std::string des = optionalText("des", "");
    const std::string link = optionalText("link", "");

    PlayerPrefs::SetInt("update_ver", version);
    PlayerPrefs::SetInt("update_status", status);
    PlayerPrefs::SetInt("update_day_cf", day);
    PlayerPrefs::SetString("update_gameid", gameid);
    PlayerPrefs::SetString("update_link", link);
    PlayerPrefs::SetString("update_title", title);
    PlayerPrefs::SetString("update_des", des);

    // Must follow the writes, since checkUpdate takes the offer from the store and not from this
    // document. That also lets it run without a fetch.
    checkUpdate();
}

// Offers the stored update: status 1 is optional (shown at most once per 1800
// minutes, then disarmed until the next fetch), 0 is none, any other status is
// passed to the popup at every check.
void FIRhelper::checkUpdate() {
    const std::int32_t version = PlayerPrefs::GetInt("update_ver", AppConfig::verapp);
    const std::int32_t status = PlayerPrefs::GetInt("update_status", 0);
    const std::int32_t dayCf = PlayerPrefs::GetInt("update_day_cf", 0);
    const std::string gameid = PlayerPrefs::GetString("update_gameid", AppConfig::appid);
    const std::string link = PlayerPrefs::GetString("update_link", "");
    const std::string title = PlayerPrefs::GetString("update_title", "");
    const std::string des = PlayerPrefs::GetString("update_des", "");
    const std::int32_t verShow = PlayerPrefs::GetInt("update_ver_show", 0);
    const std::int32_t dayInstall = PlayerPrefs::GetInt("update_day_install", -1);

    const platform::DateTime now = platform::DateTime::Now();
    // A running day number made for differences: day 10 of 2025 gives 2025 * 365 + 10 = 739135,
    // and day 13 gives 739138, three days later.
    const std::int64_t today = std::int64_t(now.year()) * 365 + now.dayOfYear();
    std::int64_t days = 0;
    // The first check records its own day as the install day and leaves days at 0, so an offer
    // with a positive day setting cannot appear on that run.
    if (dayInstall < 0)
        PlayerPrefs::SetInt("update_day_install", static_cast<std::int32_t>(today));
    else
        days = today - dayInstall;

    // Only an offer older than the running build is dropped here. With nothing stored, the version
    // defaults to the running one and the status to 0, so the next test ends the check.
    if (version < AppConfig::verapp || days < dayCf) return;
    if (status == 0) return;

    // The Android clock in whole minutes, read once and only when needed.
    std::optional<std::int64_t> minuteNow;
    auto currentMinute = [&] {
        if (!minuteNow) minuteNow = plugin::Android::GameHelperAndroid::CurrentTimeMilisReal() / 60000;
        return *minuteNow;
    };
    // The wait holds only if the last offer was made under this build or a newer one; after the
    // app is updated, verShow is lower and the gap is not tested.
    if (status == 1 && verShow >= AppConfig::verapp) {
        const std::int32_t shownAt = PlayerPrefs::GetInt("update_memtime_show", 0);
        // With an offer shown at minute 1000, the check at minute 2800 still returns because the
        // difference is exactly 1800; minute 2801 passes.
        if (currentMinute() - shownAt <= kOptionalOfferGapMinutes) return;
    }
    // One usable target is enough: a gameid of at least 4 UTF-16 units or a link of at least 11.
    if (text::utf16Length(gameid) <= 3 && text::utf16Length(link) <= 10) return;

    SDKManager* sdk = SDKManager::Instance;
    // Returning before the status 1 block leaves an optional offer armed, so a later check can
    // still show it.
    if (!sdk) {
        Debug::LogWarning("mysdk: fir checkUpdate no SDKManager, the update offer is not shown");
        return;
    }
    sdk->showUpdate(version, status, gameid, link, title, des);

    if (status == 1) {
        PlayerPrefs::SetInt("update_status", 0);
        PlayerPrefs::SetInt("update_ver_show", AppConfig::verapp);
        // Stored as minutes because milliseconds would not fit the 32-bit store: 1700000000000 ms
        // becomes 28333333.
        PlayerPrefs::SetInt("update_memtime_show", static_cast<std::int32_t>(currentMinute()));
    }
}

// ---- SDK switches, thresholds, in-world and audio ads ----

void FIRhelper::parserCfGame() {
    // The remote value is taken only while the stored one, 2 by default, is above zero; once it is
    // 0 or less, this code no longer changes it.
    if (const auto v = remoteInt("level_show_request_IDFA_iOS"))
        if (PlayerPrefs::GetInt("lv_show_request_idfa", 2) > 0) PlayerPrefs::SetInt("lv_show_request_idfa", *v);
    // The text is stored even when no AdsHelper exists yet; a live one gets it straight away.
    if (const auto v = mirrorText("cf_ads_placement", "cf_ads_placement"))
        if (AdsHelper* hub = AdsHelper::Instance) hub->parserConfigAdsPlacement(*v);
    mirrorInt("cf_ver_os_show_idfa");
    mirrorInt("cf_ver_game_show_idfa");
    mirrorText("LvShowRate", "mem_lv_showrate");
    mirrorInt("cf_count_open_checkcon");
    mirrorInt("cf_lv_checkcon");
    if (const auto v = mirrorInt("cf_trathai_xadu")) Debug::Log(fmt::format("mysdk: firhelper cf_trathai_xadu={}", *v));
    mirrorInt("cf_adcanvas_CMP");
    mirrorInt("cf_adcanvas_enable");
    mirrorInt("cf_adcanvas_alshow");
    mirrorInt("cf_adcanvas_click");
    mirrorInt("cf_adaudio_enable");
    mirrorInt("cf_adaudio_CMP");
    mirrorInt("cf_adaudio_deltatime");
    mirrorInt("cf_adaudio_cofull");
    mirrorInt("cf_flag_mylog", "mem_flag_log");
    // Not done through mirrorText, because the address has to pass isWebAddress before it may
    // replace the stored one.
    if (const std::string url = remoteText("cf_url_mylog"); !url.empty()) {
        if (isWebAddress(url))
            PlayerPrefs::SetString("mem_url_log", url);
        else
            Debug::LogWarning("mysdk: fir cf_url_mylog is not an http(s) address; the stored address stays");
    }
    mirrorInt("is_unload_when_lowmem");
    // The member makes the value count in this session, the store keeps it for later ones.
    if (const auto v = remoteInt("cf_per_post_adva")) {
        perPostAdVa = *v;
        PlayerPrefs::SetInt("mem_va_of_ad_postfir", *v);
    }
    mirrorInt("time_splash_scr");
    mirrorInt("cf_show_first_open");
    if (const auto v = mirrorInt("cf_count_show_aodiomob"))
        if (AdAudioHelper* audio = AdAudioHelper::Instance) audio->CfCountShowAudioMob = *v;
    mirrorInt("cf_time_close_ntfull");

    AdCanvasHelper* canvas = AdCanvasHelper::Instance;
    // Everything below is skipped without a canvas helper, including the plain
    // cf_adcanvas_loadotherfgg mirror, so a setting that does not depend on the helper belongs
    // above this line.
    if (!canvas) return;
    if (const std::string data = remoteText("adcanvas_df_v1_android"); !data.empty()) {
        // A document that fails here throws out of the method, so the two lists below are not
        // refreshed on that run either.
        const json doc = parseObject(data, "adcanvas_df_v1_android");
        if (const auto creatives = houseCreatives(doc)) {
            Debug::Log("mysdk: fir adcanvas get cf5=" + *creatives);
            PlayerPrefs::SetString("adcanvas_v1_6x5", *creatives);
        }
        // Runs for any document that reads, even one without "6x5", and after the store write so
        // that new creatives are already in place.
        canvas->configDefault();
    }
    if (const auto v = mirrorText("adcanvas_cf_list_show_and", "cf_list_adcanvas")) canvas->initListAdcanvas(*v);
    if (const auto v = mirrorText("adcanvas_cf_listvideo_and", "cf_adcanvas_video")) canvas->initListVideo(*v);
    mirrorInt("cf_adcanvas_loadotherfgg");
}

// ---- The game's switches ----

void FIRParserOtherConfig::parserInGameConfig() {
    // Both switches go to the store only; no live object is told of a change.
    mirrorInt("cf_game_mode");
    mirrorInt("cf_type_game_lose");
}

}  // namespace davazi::sdk
