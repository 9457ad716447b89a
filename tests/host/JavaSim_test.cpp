// The simulated Java side: call log, errors, handles and the Android plugin's answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/Host.h"
#include "host/sim/JavaSim.h"
#include "platform/Java.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using host::sim::Java;
using platform::java::Args;
using platform::java::JavaClass;
using platform::java::JavaException;
using platform::java::JavaObject;
using platform::java::ObjectRef;
using platform::java::Value;

// Classes are looked up by this exact text; a name that is not defined raises
// ClassNotFoundException.
constexpr const char* kGameUtil = "davazi.plugin.util.GameUtil";

class NullProxy : public platform::java::JavaProxy {
public:
    NullProxy() : JavaProxy("test.Listener") {}
    // The empty alternative of Value, which stands for a void result.
    Value invoke(const std::string&, const Args&) override { return std::monostate{}; }
};

// Returns an owning object with a handle of its own on every call. The class handle used to read
// the field is released on return.
JavaObject currentActivity() {
    JavaClass player(platform::java::kPlayerClass);
    return player.GetStaticObject(platform::java::kCurrentActivityField);
}

// Receives the plugin's messages on a scene object, noting the thread.
class Inbox : public platform::Component {
public:
    explicit Inbox(std::vector<std::string> names) {
        // Registers a receiver for each name at construction. The lambda copies the name, since
        // the loop variable is gone by the time a message arrives.
        for (auto& n : names)
            registerMessage(n, [this, n](const std::string& arg) {
                got.push_back(n + "=" + arg);
                threads.push_back(std::this_thread::get_id());
            });
    }
    // Entries have the form name=argument, in order of arrival; threads has a matching entry for
    // each.
    std::vector<std::string> got;
    std::vector<std::thread::id> threads;
};

class JavaSimTest : public EngineTest {};

TEST_F(JavaSimTest, CallLogKeepsClassMethodStaticnessAndTypedArguments) {
    // One handler serves both instance and static calls, and it makes the class known, so objects
    // of it can be created below without defineClass.
    Java::onCall("test.Echo", "echo", [](const Args& a) -> Value { return a.at(0); });
    JavaObject activity = currentActivity();
    auto proxy = std::make_shared<NullProxy>();
    // Cleared after the activity is fetched, so the log starts with the constructor call.
    Java::clearCalls();

    JavaObject echo("test.Echo", std::int32_t{5});
    // 2 to the power 40 does not fit in 32 bits, so an argument or result narrowed on the way
    // would come back changed.
    EXPECT_EQ(echo.Call<std::int64_t>("echo", std::int64_t{1} << 40), std::int64_t{1} << 40);
    // The handler returns its first argument, true, and the void call discards it.
    echo.CallStatic<void>("echo", true, std::int32_t{7}, std::int64_t{8}, 1.5f, 2.5, "text", activity, proxy);

    const auto calls = Java::calls();
    // The constructor, the instance call and the static call, in that order.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].className, "test.Echo");
    EXPECT_EQ(calls[0].method, host::sim::kConstructor);
    EXPECT_EQ(calls[0].args, Args{std::int32_t{5}});
    EXPECT_FALSE(calls[1].isStatic);
    EXPECT_EQ(calls[1].target, echo.ref());
    EXPECT_TRUE(calls[2].isStatic);

    // The C++ type of each argument survives, in order: it picks the Java overload.
    const auto& a = calls[2].args;
    ASSERT_EQ(a.size(), 8u);
    // Value is a variant, and variants are equal only if they hold the same type: an int32 7 would
    // not match an int64 7.
    EXPECT_EQ(a[0], Value{true});
    EXPECT_EQ(a[1], Value{std::int32_t{7}});
    EXPECT_EQ(a[2], Value{std::int64_t{8}});
    EXPECT_EQ(a[3], Value{1.5f});
    EXPECT_EQ(a[4], Value{2.5});
    EXPECT_EQ(a[5], Value{std::string("text")});
    // Fatal, because std::get on the wrong alternative throws in the next line.
    ASSERT_TRUE(std::holds_alternative<ObjectRef>(a[6]));
    EXPECT_EQ(Java::classNameOf(std::get<ObjectRef>(a[6])), platform::java::kActivityClass);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<platform::java::JavaProxy>>(a[7]));
    EXPECT_EQ(std::get<std::shared_ptr<platform::java::JavaProxy>>(a[7])->interfaceName(), "test.Listener");

    // The constructor is logged under its own name, so it does not count here.
    EXPECT_EQ(Java::callsTo("echo").size(), 2u);
}

TEST_F(JavaSimTest, TheCallLogKeepsTheLatestCallsAndCountsThemAll) {
    // A long run must not grow the log without end: the oldest calls go first.
    Java::onCall("test.Echo", "echo", [](const Args& a) -> Value { return a.at(0); });
    Java::clearCalls();
    JavaClass echo("test.Echo");
    const std::size_t extra = 10;
    // Passes its index as the argument, so the log shows which calls survive: 0 to limit + 9 go
    // in, the first ten drop out, and 10 to limit + 9 remain.
    for (std::size_t i = 0; i < host::sim::kRecordLimit + extra; ++i) echo.CallStatic<std::int32_t>("echo", std::int32_t(i));
    const auto calls = Java::calls();
    ASSERT_EQ(calls.size(), host::sim::kRecordLimit);
    EXPECT_EQ(std::get<std::int32_t>(calls.front().args.at(0)), std::int32_t(extra));
    EXPECT_EQ(std::get<std::int32_t>(calls.back().args.at(0)), std::int32_t(host::sim::kRecordLimit + extra - 1));
    // The counter is separate from the stored records, so it includes the dropped calls until
    // clearCalls resets both.
    EXPECT_EQ(Java::callCount(), host::sim::kRecordLimit + extra);
    Java::clearCalls();
    EXPECT_EQ(Java::callCount(), 0u);
}

TEST_F(JavaSimTest, MissingClassesMethodsAndFieldsRaiseJavaErrors) {
    // A class without members, so the class lookup succeeds and the error comes from the missing
    // method or field.
    Java::defineClass("test.Empty");
    const std::size_t base = Java::liveHandles();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"class handle", [] { JavaClass c("no.such.Class"); }, "java.lang.ClassNotFoundException: no.such.Class"},
        {"new object", [] { JavaObject o("no.such.Class"); }, "java.lang.ClassNotFoundException: no.such.Class"},
        {"instance method", [] { JavaObject("test.Empty").Call<void>("nope"); },
         "java.lang.NoSuchMethodError: nope"},
        {"static method", [] { JavaClass("test.Empty").CallStatic<int>("nope2", 1); },
         "java.lang.NoSuchMethodError: nope2"},
        {"static field", [] { JavaClass("test.Empty").GetStatic<int>("NOPE"); },
         "java.lang.NoSuchFieldError: NOPE"},
    };
    for (const auto& c : cases) {
        try {
            c.act();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
    // In the member cases the temporary object or class already holds a handle when the call
    // throws; unwinding destroys it, and the count must return to the start value.
    EXPECT_EQ(Java::liveHandles(), base) << "failed calls still release their handles";
}

TEST_F(JavaSimTest, FailCallRaisesItsMessageUntilCleared) {
    // Takes precedence over the plugin's own answer for this method, which stays in place
    // underneath.
    Java::failCall(kGameUtil, "getLanguageCode", "java.lang.IllegalStateException: boom");
    JavaObject activity = currentActivity();
    JavaObject util(kGameUtil);
    try {
        util.CallStatic<std::string>("getLanguageCode", activity);
        ADD_FAILURE() << "no error";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: boom");
    }
    EXPECT_EQ(Java::callsTo("getLanguageCode").size(), 1u) << "a failing call is still logged";
    EXPECT_EQ(util.CallStatic<std::int32_t>("getFreeMem", activity), 2048) << "only that method fails";

    // The constructor's special name makes creation fail, so the failure comes from the JavaObject
    // expression itself.
    Java::failCall("test.Ctor", host::sim::kConstructor, "ctor failed");
    EXPECT_THROW(JavaObject("test.Ctor"), JavaException);

    Java::clearFailure(kGameUtil, "getLanguageCode");
    // The plugin's default answer is back without being installed again.
    EXPECT_EQ(util.CallStatic<std::string>("getLanguageCode", activity), "en");
}

TEST_F(JavaSimTest, HandlesCountUntilReleasedAndDieWithTheRelease) {
    const std::size_t base = Java::liveHandles();
    // Plain references that outlive their objects. Copying one does not add to the handle count,
    // so they neither keep a handle alive nor release it.
    ObjectRef first, second;
    {
        JavaClass player(platform::java::kPlayerClass);
        JavaObject a = player.GetStaticObject(platform::java::kCurrentActivityField);
        JavaObject b = player.GetStaticObject(platform::java::kCurrentActivityField);
        first = a.ref();
        second = b.ref();
        // One handle for the class and one for each of the two activity objects.
        EXPECT_EQ(Java::liveHandles(), base + 3);
        EXPECT_NE(first, second) << "each read hands out its own handle";
        EXPECT_EQ(Java::classNameOf(second), platform::java::kActivityClass);
        // Releases at once. The destructor at the end of the block must not release it a second
        // time, or the final count would fall below the start value.
        a.Dispose();
        EXPECT_EQ(Java::liveHandles(), base + 2);
        // The temporary Intent gives its handle back when the statement ends.
        b.Call<void>("startActivity", JavaObject("android.content.Intent"));
    }
    EXPECT_EQ(Java::liveHandles(), base);
    // Goes straight to the bridge with the saved reference, as the owning object is gone. A
    // released handle raises an error, and so does a default-made one.
    EXPECT_THROW(platform::java::bridge().call(first, "startActivity", {}), JavaException);
    EXPECT_THROW(platform::java::bridge().call(ObjectRef{}, "startActivity", {}), JavaException);
}

TEST_F(JavaSimTest, ShareIntentBuildsAndReleasesEveryHandle) {
    const std::size_t base = Java::liveHandles();
    {
        JavaClass intentClass("android.content.Intent");
        JavaObject intent("android.content.Intent");
        const auto action = intentClass.GetStatic<std::string>("ACTION_SEND");
        EXPECT_EQ(action, "android.intent.action.SEND");
        // The object returned by a chained call gets a handle of its own, which has to be released
        // like the others.
        JavaObject same = intent.CallObject("setAction", action);
        EXPECT_EQ(Java::classNameOf(same.ref()), "android.content.Intent");
        JavaObject uri = JavaClass("android.net.Uri").CallStaticObject("parse", "https://example.org/x");
        EXPECT_EQ(Java::classNameOf(uri.ref()), "android.net.Uri");
        // The returned object is not kept, so its handle is released at the end of the statement.
        intent.CallObject("putExtra", intentClass.GetStatic<std::string>("EXTRA_STREAM"), uri);
        JavaObject chooser = intentClass.CallStaticObject("createChooser", intent, "Share via");
        currentActivity().Call<void>("startActivity", chooser);
    }
    // Named objects, temporaries and ignored results alike must have given up their handles here.
    EXPECT_EQ(Java::liveHandles(), base);
    ASSERT_EQ(Java::callsTo("startActivity").size(), 1u);
}

TEST_F(JavaSimTest, AndroidPluginAnswersWithItsDefaultsOrCustomValues) {
    // Fetches fresh objects on each run, so the second run sees the settings installed in between.
    auto ask = [] {
        JavaObject activity = currentActivity();
        JavaObject util(kGameUtil);
        JavaObject time("davazi.plugin.util.TimeUtil");
        struct Answers {
            std::string language;
            std::int32_t freeMem;
            bool openAdLoaded;
            std::int64_t localTime;
            std::int32_t sdk;
        };
        return Answers{util.CallStatic<std::string>("getLanguageCode", activity),
                       util.CallStatic<std::int32_t>("getFreeMem", activity),
                       util.CallStatic<bool>("isOpenAdLoaded"),
                       time.CallStatic<std::int64_t>("getTimeLocal", activity),
                       JavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT")};
    };
    auto d = ask();
    EXPECT_EQ(d.language, "en");
    EXPECT_EQ(d.freeMem, 2048);
    EXPECT_FALSE(d.openAdLoaded);
    // Exact equality works because the clock is simulated and does not advance between the two
    // reads.
    EXPECT_EQ(d.localTime, platform::Time::localMillis());
    EXPECT_EQ(d.sdk, 33);

    host::Clock::setUtcOffsetMinutes(120);
    // Starts from the defaults, so fields left alone keep their usual answers.
    host::sim::AndroidDefaults custom;
    custom.languageCode = "vi";
    custom.freeMemMb = 512;
    custom.sdkInt = 29;
    // Installing again replaces the earlier answers; objects made afterwards see the new ones.
    host::sim::installAndroid(custom);
    auto c = ask();
    EXPECT_EQ(c.language, "vi");
    EXPECT_EQ(c.freeMem, 512);
    EXPECT_EQ(c.sdk, 29);
    // 120 minutes are 7,200,000 ms. The offset changes local time and leaves UTC alone.
    EXPECT_EQ(c.localTime, platform::Time::utcMillis() + 120 * 60'000);

    // Every void operation of the plugin exists and answers nothing.
    JavaObject activity = currentActivity();
    JavaObject util(kGameUtil);
    // An operation missing from the simulation would raise NoSuchMethodError here, naming the
    // method in the output.
    for (const char* m : {"vibrate", "setRemoveAds4OpenAds", "configAppOpenAd", "showAppOpenAd", "setAllowShowOpen",
                          "appReview", "ShowconsentCMP", "fixBannerBug", "setupEnviromentNotify", "setupPushNotify",
                          "switchFlash", "ScreenInfo"})
        EXPECT_NO_THROW(util.CallStatic<void>(m, activity)) << m;
}

TEST_F(JavaSimTest, CountryAndAdsIdArriveAsMessagesAfterTheDelay) {
    // Answers are addressed by object name and message name, so both must match: this is the
    // default receiver.
    auto* inbox = platform::GameObject::Create("GameHelper")
                      ->AddComponent<Inbox>(std::vector<std::string>{"HandleGetCountryCode", "HandleGetAdsIdentify"});
    host::Engine::step();
    {
        JavaObject activity = currentActivity();
        JavaObject util(kGameUtil);
        // The direct result is empty at this point; the country arrives later as a message.
        EXPECT_EQ(util.CallStatic<std::string>("getCountryCode", activity, false), "");
        util.CallStatic<void>("getAdsIdentify", activity);
    }
    // The default delay lies between 250 ms and the 400 ms reached by the second run.
    host::Engine::runFor(0.25);
    EXPECT_TRUE(inbox->got.empty()) << "answers wait for the plugin's delay";
    host::Engine::runFor(0.15);
    // Both requests were made in the same frame with the same delay, so the answers keep the order
    // of the requests.
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"HandleGetCountryCode=us",
                                                     "HandleGetAdsIdentify=5f1c9a2e-7d43-4b8e-9a61-2c0d7e3b9f10"}));
    for (auto id : inbox->threads) EXPECT_EQ(id, std::this_thread::get_id()) << "delivered on the main thread";
}

TEST_F(JavaSimTest, CustomAnswerGoesToTheConfiguredObject) {
    auto* other = platform::GameObject::Create("PluginAnswers")
                      ->AddComponent<Inbox>(std::vector<std::string>{"HandleGetCountryCode"});
    host::sim::AndroidDefaults custom;
    custom.countryCode = "vn";
    // Redirects the messages by name, so the default GameHelper object is not needed in this test.
    custom.answerObject = "PluginAnswers";
    custom.answerDelayMs = 1000;
    // Must come before the request below, so that the request uses the new country, receiver and
    // delay.
    host::sim::installAndroid(custom);
    host::Engine::step();
    JavaObject(kGameUtil).CallStatic<std::string>("getCountryCode", currentActivity(), true);

    // 900 ms is short of the configured 1000 ms, and the next run reaches 1100 ms. With the
    // default delay the answer would already have arrived here.
    host::Engine::runFor(0.9);
    EXPECT_TRUE(other->got.empty());
    host::Engine::runFor(0.2);
    EXPECT_EQ(other->got, std::vector<std::string>{"HandleGetCountryCode=vn"});
}

}  // namespace
