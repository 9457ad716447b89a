/*
 * Forwards requests from C++ to static methods of two Java utility classes and, for sharing,
 * builds and starts an Android intent itself. Two templates carry the plugin calls: one looks up
 * the engine's current activity and passes it first, the other passes the arguments alone. Handles
 * are local objects, so leaving a function, normally or by exception, releases them. No state is
 * kept between calls, and arguments go to Java in the order written here.
 */
#include "foundation/GameHelperAndroid.h"

#include <optional>
#include <variant>

#include "platform/Java.h"
#include "platform/Log.h"

namespace davazi::plugin::Android {

namespace {

using platform::java::JavaClass;
using platform::java::JavaObject;

// Calls a static method of `pluginClass` through a fresh instance, with the
// engine's current activity as the first argument. The handles are released in
// the order plugin instance, activity, player class (reverse of creation),
// whether the call succeeded or threw.
template <typename R, typename... A>
R callWithActivity(const char* pluginClass, const char* method, const A&... args) {
    // The activity is looked up afresh on each call instead of being cached, so a recreated
    // activity is picked up by the next call.
    JavaClass player(platform::java::kPlayerClass);
    JavaObject activity = player.GetStaticObject(platform::java::kCurrentActivityField);
    JavaObject plugin(pluginClass);
    // The result is produced before the locals are destroyed, so the handles are still valid
    // during the call. Returning the expression directly also works when R is void, which lets one
    // template serve both kinds of method.
    return plugin.CallStatic<R>(method, activity, args...);
}

// The same without the activity.
template <typename R, typename... A>
R callWithoutActivity(const char* pluginClass, const char* method, const A&... args) {
    JavaObject plugin(pluginClass);
    return plugin.CallStatic<R>(method, args...);
}

// An instance call whose result, when it is a Java object, is released at once.
template <typename... A>
void callAndRelease(JavaObject& target, const std::string& method, const A&... args) {
    // Goes to the bridge directly because the result comes back as a variant, so the caller need
    // not know in advance whether the Java method returns an object.
    platform::java::Value result = platform::java::bridge().call(
        target.ref(), method, platform::java::Args{platform::java::detail::toValue(args)...});
    // The adopted handle is an unnamed temporary, destroyed at the end of this statement; that
    // destruction is the release. Intent setters return the intent itself, so without this each
    // setter call in Share would leave one more reference behind.
    if (auto* ref = std::get_if<platform::java::ObjectRef>(&result)) JavaObject::adopt(*ref);
}

}  // namespace

std::string GameHelperAndroid::getCountryCode(bool isRequestPermission) {
    return callWithActivity<std::string>(kGameUtilClass, "getCountryCode", isRequestPermission);
}

std::string GameHelperAndroid::getLanguageCode() {
    return callWithActivity<std::string>(kGameUtilClass, "getLanguageCode");
}

// Returns nothing here: the identifier comes later as the "HandleGetAdsIdentify" message to the
// scene object.
void GameHelperAndroid::getAdsIdentify() { callWithActivity<void>(kGameUtilClass, "getAdsIdentify"); }

void GameHelperAndroid::Vibrate(int amply, int lenght) {
    callWithActivity<void>(kGameUtilClass, "vibrate", amply, lenght);
}

void GameHelperAndroid::setRemoveAds4OpenAds(int isRemove) {
    callWithActivity<void>(kGameUtilClass, "setRemoveAds4OpenAds", isRemove);
}

// Arguments are matched by position, and four of them are plain integers, so swapping two would
// still compile and only change what Java receives.
void GameHelperAndroid::configAppOpenAd(int typeShow, int showAtOpen, int isShowFirst, int deltaTimeShow,
                                        const std::string& aid) {
    callWithActivity<void>(kGameUtilClass, "configAppOpenAd", typeShow, showAtOpen, isShowFirst, deltaTimeShow,
                           aid);
}

// Takes no activity, like isOpenAdLoaded, setAllowShowOpen and fixbugBanner; the template chosen
// must agree with the parameter list of the Java method.
void GameHelperAndroid::showAppOpenAd(bool isShowFirst) {
    callWithoutActivity<void>(kGameUtilClass, "showAppOpenAd", isShowFirst);
}

bool GameHelperAndroid::isOpenAdLoaded() { return callWithoutActivity<bool>(kGameUtilClass, "isOpenAdLoaded"); }

void GameHelperAndroid::setAllowShowOpen(bool isAllowShowOpenAd) {
    callWithoutActivity<void>(kGameUtilClass, "setAllowShowOpen", isAllowShowOpenAd);
}

void GameHelperAndroid::appReview() { callWithActivity<void>(kGameUtilClass, "appReview"); }

// The Java method has a different name from the C++ one, as in fixbugBanner and
// setupLocalNotifyNotify; the string is what Java is asked for.
void GameHelperAndroid::showCMP(bool istest) { callWithActivity<void>(kGameUtilClass, "ShowconsentCMP", istest); }

void GameHelperAndroid::fixbugBanner() { callWithoutActivity<void>(kGameUtilClass, "fixBannerBug"); }

int GameHelperAndroid::getFreeMem() { return callWithActivity<std::int32_t>(kGameUtilClass, "getFreeMem"); }

void GameHelperAndroid::setupEnviromentNotify(const std::string& nameAc, const std::string& nameIcon) {
    callWithActivity<void>(kGameUtilClass, "setupEnviromentNotify", nameAc, nameIcon);
}

void GameHelperAndroid::setupLocalNotifyNotify(const std::string& dataNoti) {
    callWithActivity<void>(kGameUtilClass, "setupPushNotify", dataNoti);
}

void GameHelperAndroid::switchFlash(bool isOn) { callWithActivity<void>(kGameUtilClass, "switchFlash", isOn); }

void GameHelperAndroid::ScreenInfo() { callWithActivity<void>(kGameUtilClass, "ScreenInfo"); }

// The only call that goes to the time class. The 64-bit result type keeps values above 2147483647
// intact.
std::int64_t GameHelperAndroid::CurrentTimeMilisReal() {
    return callWithActivity<std::int64_t>(kTimeUtilClass, "getTimeLocal");
}

bool GameHelperAndroid::checkPackageAppIsPresent(const std::string&) { return false; }

void GameHelperAndroid::Share(const std::string& body, const std::string& subject, const std::string& url,
                              const std::vector<std::string>& /*filePaths*/, const std::string& mimeType,
                              bool chooser, const std::string& chooserText) {
    using platform::Debug;
    // Declared in the order of creation, so they are released in reverse, also on failure.
    Debug::Log("mysdk ShareAndroid 1");
    // The class handle serves for constants and the static createChooser, the object handle for
    // the intent being filled.
    JavaClass intentClass("android.content.Intent");
    JavaObject intent("android.content.Intent");
    // Left empty until needed, yet declared here to fix the release order; an optional that was
    // never filled has nothing to release.
    std::optional<JavaClass> uriClass;
    std::optional<JavaObject> uri;
    std::optional<JavaClass> player;
    std::optional<JavaObject> activity;
    std::optional<JavaObject> chooserIntent;

    Debug::Log("mysdk ShareAndroid 2");
    callAndRelease(intent, "setAction", intentClass.GetStatic<std::string>("ACTION_SEND"));
    Debug::Log("mysdk ShareAndroid 23");
    callAndRelease(intent, "setType", mimeType);
    Debug::Log("mysdk ShareAndroid 24");
    callAndRelease(intent, "putExtra", intentClass.GetStatic<std::string>("EXTRA_SUBJECT"), subject);
    Debug::Log("mysdk ShareAndroid 25");
    callAndRelease(intent, "putExtra", intentClass.GetStatic<std::string>("EXTRA_TEXT"), body);
    Debug::Log("mysdk ShareAndroid 3");

    // With an empty address the intent carries only subject and text, and no Uri class is loaded.
    if (!url.empty()) {
        Debug::Log("mysdk ShareAndroid 31");
        uriClass.emplace("android.net.Uri");
        uri.emplace(uriClass->CallStaticObject("parse", url));
        callAndRelease(intent, "putExtra", intentClass.GetStatic<std::string>("EXTRA_STREAM"), *uri);
    }

    Debug::Log("mysdk ShareAndroid 4");
    player.emplace(platform::java::kPlayerClass);
    activity.emplace(player->GetStaticObject(platform::java::kCurrentActivityField));

    // With a chooser the intent is wrapped in a second one titled `chooserText`, and that one is
    // started. Otherwise the plain intent is started and `chooserText` is ignored.
    if (chooser) {
        Debug::Log("mysdk ShareAndroid 31");
        chooserIntent.emplace(intentClass.CallStaticObject("createChooser", intent, chooserText));
        callAndRelease(*activity, "startActivity", *chooserIntent);
    } else {
        Debug::Log("mysdk ShareAndroid 32");
        callAndRelease(*activity, "startActivity", intent);
    }
}

}  // namespace davazi::plugin::Android
