/*
 * Passes analytics events to the vendor's service, holding them in a queue until that service is
 * ready. Awake claims the shared instance and loads the stored values; Start begins the dependency
 * check, whose callback hands InitializeFirebase to the main thread. InitializeFirebase marks the
 * service ready, subscribes to messaging, starts the remote fetch and then empties the queue. The
 * queue and the remote-value flag are static, so the static calls work through them without the
 * caller holding a component.
 */
#include "sdk_hub/FIRhelper.h"

#include <exception>
#include <optional>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameHelper.h"
#include "foundation/GameHelperAndroid.h"
#include "foundation/SdkUtil.h"
#include "foundation/TextUtil.h"
#include "platform/CustomAnalytics.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"
#include "platform/Routine.h"

namespace davazi::sdk {

namespace fb = platform::firebase;
using platform::Debug;
using platform::PlayerPrefs;

namespace {

// 24 * 60 * 60 * 1000 milliseconds. The age has to exceed it, so a click exactly one day old is
// kept.
constexpr std::int64_t kPromoClickLifetimeMs = 86400000;


// Sends one event to the analytics service: one text parameter per dictionary entry, in order.
void sendToService(const std::string& name, const platform::ObjectDictionary* params) {
    // No dictionary and an empty one are sent alike, as the bare name.
    if (!params || params->empty()) {
        fb::Analytics::LogEvent(name);
        return;
    }
    std::vector<fb::Parameter> list;
    list.reserve(params->size());
    for (const auto& [key, value] : *params) list.push_back(fb::Parameter{key, platform::toText(value)});
    fb::Analytics::LogEvent(name, list);
}

// Called from the catch blocks of the vendor's callbacks. Building the message can itself throw,
// for instance when memory runs out, so that error is swallowed here and does not escape into the
// vendor's thread.
void logForeignFailure(const char* what) {
    try {
        Debug::LogError(std::string("mysdk: fir callback failed: ") + what);
    } catch (...) {
    }
}

platform::Routine waitGcm() { co_await platform::WaitForSeconds{5.0f}; }

}  // namespace

FIRhelper* FIRhelper::Instance = nullptr;
platform::Event<> FIRhelper::CBGetconfig;
std::int32_t FIRhelper::isFetchConfig = 0;
std::vector<QueueLogFir> FIRhelper::listWaitLog;
float FIRhelper::ValueDailyAdRevenew = 0.003f;
std::int64_t FIRhelper::AdmobRevenewDivide = 1000000000;
std::int32_t FIRhelper::isLogAdmobRevenueAppsFlyer = 1;
std::int32_t FIRhelper::isLogAdmobRevenueAppsFlyerinMe = 1;
std::int32_t FIRhelper::perPostAdVa = 100;
std::vector<std::function<void(FIRhelper::DependencyStatus)>> FIRhelper::initializedMethods;
std::atomic<FIRhelper::DependencyStatus> FIRhelper::dependencyStatus{fb::DependencyStatus::UnavailableOther};

// Repeats the initialisers above; a new static needs its starting value in both places, or a reset
// leaves the old one behind.
TANDREL_PROCESS_RESET(resetFIRhelperStatics) {
    FIRhelper::Instance = nullptr;
    FIRhelper::CBGetconfig.clear();
    FIRhelper::isFetchConfig = 0;
    FIRhelper::listWaitLog.clear();
    FIRhelper::ValueDailyAdRevenew = 0.003f;
    FIRhelper::AdmobRevenewDivide = 1000000000;
    FIRhelper::isLogAdmobRevenueAppsFlyer = 1;
    FIRhelper::isLogAdmobRevenueAppsFlyerinMe = 1;
    FIRhelper::perPostAdVa = 100;
    FIRhelper::initializedMethods.clear();
    FIRhelper::dependencyStatus.store(fb::DependencyStatus::UnavailableOther);
}

FIRhelper::FIRhelper() {
    registerMethod("checkand", [] {});
    registerMethod("checkCoty", [this] { checkCoty(); });
}

void FIRhelper::Awake() {
    // A second component leaves the first one in charge and loads nothing itself.
    if (Instance) return;
    Instance = this;
    gcm_id = PlayerPrefs::GetString("get_gcm_id", "");
    // Both switches were stored by an earlier launch's configuration parse, so they hold before
    // this launch has fetched anything. They are on when nothing is stored.
    isLogAdmobRevenueAppsFlyer = PlayerPrefs::GetInt("is_log_admob_va2af", 1);
    isLogAdmobRevenueAppsFlyerinMe = PlayerPrefs::GetInt("is_log_admob_va2af_me", 1);
    // A divisor of 0 or less would turn every AdMob report into an infinity: the default stays.
    if (const std::int32_t divide = PlayerPrefs::GetInt("ad_va_divide", 1000000000); divide > 0)
        AdmobRevenewDivide = divide;
    platform::CustomAnalytics::CustomEvent("Login", platform::ObjectDictionary{{"Login", std::int32_t(1)}});
    pruneGamePromoClicks();
    // The list is static and can hold entries from before this component. The service receives
    // only what is queued from here on.
    listWaitLog.clear();
}

// Drops the promotion clicks older than a day; the key is rewritten only when one was dropped.
void FIRhelper::pruneGamePromoClicks() {
    // Entries have two fields, the second a time in milliseconds, and are joined by ';'. With the
    // clock at 100000000, "a,10000000;b,50000000" has ages 90000000 and 50000000: the first
    // exceeds 86400000 and goes, and "b,50000000" is written back.
    const std::string stored = PlayerPrefs::GetString("mem_game_promo_click", "");
    std::vector<std::string> kept;
    bool dropped = false;
    std::optional<std::int64_t> now;
    for (const auto& item : text::split(stored, ';')) {
        const auto parts = text::split(item, ',');
        // An entry without exactly two fields is left out of the kept list but does not set
        // `dropped`, so it disappears only when an expired click causes a rewrite. One whose time
        // is unreadable is kept.
        if (parts.size() != 2) continue;
        if (const auto clickedAt = text::parseInteger<std::int64_t>(parts[1])) {
            // The clock is read at the first readable time, so that all entries are judged by one
            // instant and an empty list makes no platform call.
            if (!now) now = plugin::Android::GameHelperAndroid::CurrentTimeMilisReal();
            // A difference beyond the 64-bit range is past (or short of) any lifetime.
            std::int64_t age = 0;
            // A click time ahead of the clock gives a negative age and is kept.
            const bool expired = __builtin_sub_overflow(*now, *clickedAt, &age) ? *now > *clickedAt
                                                                                : age > kPromoClickLifetimeMs;
            if (expired) {
                dropped = true;
                continue;
            }
        }
        kept.emplace_back(item);
    }
    if (!dropped) return;
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) joined += ';';
        joined += kept[i];
    }
    PlayerPrefs::SetString("mem_game_promo_click", joined);
}

void FIRhelper::Start() {
    Debug::Log("mysdk: fir Start 0");
    Invoke("checkand", 30);
    Invoke("checkCoty", 30);
    checkUpdate();
    statusInitFir = 0;
    isFetchConfig = 0;
    perPostAdVa = PlayerPrefs::GetInt("mem_va_of_ad_postfir", 100);
    // Has to come before the check is started: its callback stores the result from another thread,
    // and a later store here could overwrite it.
    dependencyStatus.store(fb::DependencyStatus::UnavailableOther);

    // The continuation runs on the service's thread: it touches only the atomic status,
    // the log and the dispatcher's locked queue, and lets nothing escape.
    fb::App::CheckAndFixDependenciesAsync([self = handle<FIRhelper>()](fb::DependencyStatus status) {
        try {
            dependencyStatus.store(status);
            if (status == fb::DependencyStatus::Available) {
                fb::App::DefaultInstance();
                platform::MainThreadDispatcher::Instance().Enqueue([self] {
                    // The component may have been destroyed while this step was queued; the handle
                    // then gives null and nothing is initialised.
                    if (FIRhelper* me = self.get()) me->InitializeFirebase();
                });
            } else {
                // InitializeFirebase is not queued on this path, so events go on collecting in
                // listWaitLog.
                Debug::Log(std::string("mysdk: Could not resolve all Firebase dependencies: ") + fb::toString(status));
            }
        } catch (const std::exception& e) {
            logForeignFailure(e.what());
        } catch (...) {
            logForeignFailure("unknown error");
        }
    });
}

void FIRhelper::OnDestroy() {
    if (tokenSubscription_) fb::Messaging::TokenReceived().unsubscribe(tokenSubscription_);
    if (messageSubscription_) fb::Messaging::MessageReceived().unsubscribe(messageSubscription_);
    tokenSubscription_ = messageSubscription_ = 0;
    // Only the owner clears the pointer; destroying a duplicate leaves the working instance in
    // place.
    if (Instance == this) Instance = nullptr;
}

// With no component the answer is also no, so events logged then are queued.
bool FIRhelper::isReady() { return Instance && Instance->statusInitFir == 1; }

void FIRhelper::InitializeFirebase() {
    Debug::Log("mysdk: firHelper InitializeFirebase");
    // Set before the rest because fetchConfig returns at once unless it is 1.
    statusInitFir = 1;
    fb::Messaging::setTokenRegistrationOnInitEnabled(true);
    const auto self = handle<FIRhelper>();
    // An id of 0 means not subscribed, so a second call does not subscribe twice. The callbacks
    // hold a handle, not `this`, because they can run after the component is gone.
    if (!tokenSubscription_)
        tokenSubscription_ = fb::Messaging::TokenReceived().subscribe(
            [self](const fb::TokenReceivedEventArgs& a) { OnTokenReceived(self, a); });
    if (!messageSubscription_)
        messageSubscription_ = fb::Messaging::MessageReceived().subscribe(
            [self](const fb::MessageReceivedEventArgs& m) { OnMessageReceived(self, m); });
    fetchConfig();
    fb::Analytics::LogEvent(fb::Analytics::EventLogin);
    // The queue is emptied by the swap before anything is sent, so no event goes out twice and one
    // logged meanwhile cannot disturb the loop. The custom analytics received these events when
    // they were logged, so they go only to the service here.
    std::vector<QueueLogFir> pending;
    pending.swap(listWaitLog);
    for (const auto& e : pending) sendToService(e.nameevent, e.memdic.get());
}

void FIRhelper::OnTokenReceived(const platform::Handle<FIRhelper>& self, const fb::TokenReceivedEventArgs& args) {
    try {
        // Copied here because the queued step runs after this callback has returned, when `args`
        // may no longer exist.
        std::string token = args.Token;
        platform::MainThreadDispatcher::Instance().Enqueue([self, token = std::move(token)] {
            // The token itself is never written to the log.
            Debug::Log("mysdk: Token: ");
            // An empty token leaves the stored one as it is. A token that does arrive goes to the
            // field and to the key Awake reads at the next launch.
            if (token.empty()) return;
            FIRhelper* me = self.get();
            if (!me) return;
            me->gcm_id = token;
            PlayerPrefs::SetString("get_gcm_id", token);
        });
    } catch (const std::exception& e) {
        logForeignFailure(e.what());
    } catch (...) {
        logForeignFailure("unknown error");
    }
}

void FIRhelper::OnMessageReceived(const platform::Handle<FIRhelper>&, const fb::MessageReceivedEventArgs& args) {
    try {
        // The whole message is copied into the step for the same reason as the token. Logging
        // needs no component, so the handle is unused.
        platform::MainThreadDispatcher::Instance().Enqueue([message = args] {
            SdkUtil::logd("mysdk: fir message from: ", message.From);
            for (const auto& [key, value] : message.Data) SdkUtil::logd("mysdk: fir message ", key, "=", value);
        });
    } catch (const std::exception& e) {
        logForeignFailure(e.what());
    } catch (...) {
        logForeignFailure("unknown error");
    }
}

void FIRhelper::logEvent(const std::string& title) {
    if (isReady()) {
        fb::Analytics::LogEvent(title);
    } else {
        listWaitLog.push_back(QueueLogFir{title, nullptr});
        Debug::Log("mysdk: fir memlog=" + title);
    }
    platform::CustomAnalytics::CustomEvent(title);
}

void FIRhelper::logEvent(const std::string& name, std::shared_ptr<platform::ObjectDictionary> dicParams) {
    if (isReady()) {
        sendToService(name, dicParams.get());
    } else {
        // The dictionary is shared, not copied: changes the caller makes to it before the queue is
        // sent show up in the event sent to the service.
        listWaitLog.push_back(QueueLogFir{name, dicParams});
        Debug::Log("mysdk: fir memlog=" + name);
    }
    if (dicParams)
        platform::CustomAnalytics::CustomEvent(name, *dicParams);
    else
        platform::CustomAnalytics::CustomEvent(name);
}

void FIRhelper::setUserProperty(const std::string& name, const std::string& property) {
    // Unlike events, properties are not queued; one set before the service is ready is dropped.
    if (isReady()) fb::Analytics::SetUserProperty(name, property);
}

std::string FIRhelper::FirConfigGet(const std::string& key, const std::string& vdef) {
    // The flag turns 1 at the start of parserConfig, so the parsers can already read through these
    // getters.
    if (isFetchConfig == 1 && fb::RemoteConfig::exists()) {
        const auto v = fb::RemoteConfig::GetValue(key);
        if (!v.StringValue.empty()) return v.StringValue;
    }
    return vdef;
}

// A plain int default is ambiguous between this overload and the double one; pass a std::int64_t
// or a double.
std::int64_t FIRhelper::FirConfigGet(const std::string& key, std::int64_t vdef) {
    if (isFetchConfig == 1 && fb::RemoteConfig::exists()) {
        const auto v = fb::RemoteConfig::GetValue(key);
        // Emptiness is judged on the text, so a remote "0" returns 0 and not `vdef`.
        if (!v.StringValue.empty()) return v.LongValue();
    }
    return vdef;
}

double FIRhelper::FirConfigGet(const std::string& key, double vdef) {
    if (isFetchConfig == 1 && fb::RemoteConfig::exists()) {
        const auto v = fb::RemoteConfig::GetValue(key);
        if (!v.StringValue.empty()) return v.DoubleValue();
    }
    return vdef;
}

void FIRhelper::checkCoty() {
    GameHelper* device = GameHelper::Instance;
    // The match is exact, in lower case; without a device helper, or with an empty code, the app
    // goes on.
    if (!device || device->countryCode != "cn") return;
    // With the hub pointer gone, hub() in the configuration parser throws, so a later parse cannot
    // change ads settings.
    AdsHelper::Instance = nullptr;
    Debug::Log("mysdk: fir checkCoty country not served, ads off and the app ends");
    platform::Application::Quit();
}

void FIRhelper::checkcounty() { Invoke("checkCoty", 30); }

void FIRhelper::callUpdateGcm() {
    platform::MainThreadDispatcher::Instance().Enqueue(std::function<platform::Routine()>(&waitGcm));
}

// The fetch and the ads configuration parser are in FIRhelperConfig.cpp; the
// promotion and more-games parsers and the product-table download in FIRhelperPromo.cpp.

// The game settings and the update check are in FIRhelperGameConfig.cpp; the ad
// revenue reports are in FIRhelperRevenue.cpp.

}  // namespace davazi::sdk
