/*
 * Checks that GameHelperAndroid turns its static functions into the right Java calls and gives
 * back the Java handles it takes, on success and on failure. A recording bridge sits between the
 * helper and the simulated Java side: it passes everything on and notes class references and
 * releases, while the simulation keeps the calls, the scripted answers and the number of live
 * handles. One table of operations feeds both the success test and the failure test, so a new row
 * is covered by both. Share has tests of its own, because it makes a chain of calls and logs
 * numbered steps whose order is checked.
 */
#include "foundation/GameHelperAndroid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "platform/Java.h"
#include "support/Fixture.h"

using davazi::plugin::Android::GameHelperAndroid;
using host::sim::Java;
using platform::java::Args;
using platform::java::ObjectRef;
using platform::java::Value;

namespace {

constexpr const char* kGameUtil = "davazi.plugin.util.GameUtil";
constexpr const char* kTimeUtil = "davazi.plugin.util.TimeUtil";

// Passes everything to the simulated Java side and remembers which handles were
// made for which class and in which order they were released.
class RecordingBridge final : public platform::java::Bridge {
public:
    // Keeps a reference and owns nothing: the inner bridge must outlive this one.
    explicit RecordingBridge(platform::java::Bridge& inner) : inner_(inner) {}
    ObjectRef newObject(const std::string& className, const Args& args) override {
        // New objects are not recorded here. The tests take their handles from the target of a
        // later call.
        return inner_.newObject(className, args);
    }
    ObjectRef classRef(const std::string& className) override {
        ObjectRef r = inner_.classRef(className);
        // Reached only when the inner bridge returned a reference, so a failed lookup leaves no
        // entry.
        classRefs.push_back({className, r});
        return r;
    }
    Value callStatic(ObjectRef target, const std::string& method, const Args& args) override {
        return inner_.callStatic(target, method, args);
    }
    Value call(ObjectRef target, const std::string& method, const Args& args) override {
        return inner_.call(target, method, args);
    }
    Value getStatic(ObjectRef target, const std::string& field) override { return inner_.getStatic(target, field); }
    void release(ObjectRef ref) override {
        // Noted before it is passed on, so the list shows the order in which the helper asked for
        // the releases.
        released.push_back(ref);
        inner_.release(ref);
    }
    // Both lists only grow. Tests that run several operations clear them before each one, or they
    // would compare against handles of an earlier operation.
    std::vector<std::pair<std::string, ObjectRef>> classRefs;
    std::vector<ObjectRef> released;

private:
    platform::java::Bridge& inner_;
};

class GameHelperAndroidTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The current bridge is remembered after the base SetUp and put back before the base
        // TearDown.
        inner_ = &platform::java::bridge();
        recorder_ = std::make_unique<RecordingBridge>(*inner_);
        platform::java::setBridge(recorder_.get());
        Java::clearCalls();
        // Tests compare against this number and not against zero, so handles that were alive
        // before the test do not matter.
        handlesBefore_ = Java::liveHandles();
    }
    void TearDown() override {
        // The recorder is destroyed with the fixture; without this the global bridge would keep
        // pointing to it.
        platform::java::setBridge(inner_);
        EngineTest::TearDown();
    }
    // Returns the first reference made for the player class, or an empty handle when there is
    // none.
    ObjectRef playerClassRef() const {
        for (auto& [name, ref] : recorder_->classRefs)
            if (name == platform::java::kPlayerClass) return ref;
        return {};
    }
    platform::java::Bridge* inner_ = nullptr;
    std::unique_ptr<RecordingBridge> recorder_;
    std::size_t handlesBefore_ = 0;
};

// One operation and the Java call expected from it. The Java name is listed separately because it
// can differ: showCMP calls ShowconsentCMP, and CurrentTimeMilisReal calls getTimeLocal on the
// other class.
struct Row {
    const char* operation;
    std::function<void()> invoke;
    const char* javaClass;
    const char* javaMethod;
    bool withActivity;
    // Types count as well as values: a Value holding the 32-bit integer 1 is not equal to one
    // holding true, so setRemoveAds4OpenAds is listed with std::int32_t{1}.
    Args args;  // after the activity
};

// The lambdas drop any result; results are checked in a separate test.
std::vector<Row> rows() {
    using G = GameHelperAndroid;
    return {
        {"getCountryCode", [] { G::getCountryCode(true); }, kGameUtil, "getCountryCode", true, {true}},
        {"getLanguageCode", [] { G::getLanguageCode(); }, kGameUtil, "getLanguageCode", true, {}},
        {"getAdsIdentify", [] { G::getAdsIdentify(); }, kGameUtil, "getAdsIdentify", true, {}},
        {"Vibrate", [] { G::Vibrate(120, 35); }, kGameUtil, "vibrate", true, {std::int32_t{120}, std::int32_t{35}}},
        {"setRemoveAds4OpenAds", [] { G::setRemoveAds4OpenAds(1); }, kGameUtil, "setRemoveAds4OpenAds", true,
         {std::int32_t{1}}},
        {"configAppOpenAd", [] { G::configAppOpenAd(2, 1, 0, 30, "ca-app-pub-1/2"); }, kGameUtil, "configAppOpenAd",
         true,
         {std::int32_t{2}, std::int32_t{1}, std::int32_t{0}, std::int32_t{30}, std::string("ca-app-pub-1/2")}},
        {"showAppOpenAd", [] { G::showAppOpenAd(true); }, kGameUtil, "showAppOpenAd", false, {true}},
        {"isOpenAdLoaded", [] { G::isOpenAdLoaded(); }, kGameUtil, "isOpenAdLoaded", false, {}},
        {"setAllowShowOpen", [] { G::setAllowShowOpen(false); }, kGameUtil, "setAllowShowOpen", false, {false}},
        {"appReview", [] { G::appReview(); }, kGameUtil, "appReview", true, {}},
        {"showCMP", [] { G::showCMP(false); }, kGameUtil, "ShowconsentCMP", true, {false}},
        {"fixbugBanner", [] { G::fixbugBanner(); }, kGameUtil, "fixBannerBug", false, {}},
        {"getFreeMem", [] { G::getFreeMem(); }, kGameUtil, "getFreeMem", true, {}},
        {"setupEnviromentNotify", [] { G::setupEnviromentNotify("MainActivity", "ic_notify"); }, kGameUtil,
         "setupEnviromentNotify", true, {std::string("MainActivity"), std::string("ic_notify")}},
        {"setupLocalNotifyNotify", [] { G::setupLocalNotifyNotify("[{\"t\":1}]"); }, kGameUtil, "setupPushNotify",
         true, {std::string("[{\"t\":1}]")}},
        {"switchFlash", [] { G::switchFlash(true); }, kGameUtil, "switchFlash", true, {true}},
        {"ScreenInfo", [] { G::ScreenInfo(); }, kGameUtil, "ScreenInfo", true, {}},
        {"CurrentTimeMilisReal", [] { G::CurrentTimeMilisReal(); }, kTimeUtil, "getTimeLocal", true, {}},
    };
}

TEST_F(GameHelperAndroidTest, EachOperationMakesOneStaticCallWithItsArgumentsInOrderAndTypes) {
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.operation);
        Java::clearCalls();
        recorder_->classRefs.clear();
        recorder_->released.clear();
        row.invoke();

        // Reading the activity does not appear in this list, so the count is 2 with or without
        // one. The size is asserted because the code below indexes both entries.
        const auto calls = Java::calls();
        // The plugin instance is created with no arguments, then the method is called on it.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].className, row.javaClass);
        EXPECT_EQ(calls[0].method, host::sim::kConstructor);
        EXPECT_TRUE(calls[0].args.empty());
        const auto& call = calls[1];
        EXPECT_EQ(call.className, row.javaClass);
        EXPECT_EQ(call.method, row.javaMethod);
        // The call is static although its target is the handle of the plugin instance made just
        // before.
        EXPECT_TRUE(call.isStatic);

        // Works on a copy, so the activity can be taken off the front. Vibrate(120, 35) arrives as
        // activity, 120, 35 and leaves 120, 35 to compare with the row.
        Args rest = call.args;
        if (row.withActivity) {
            ASSERT_FALSE(call.args.empty());
            const auto* activity = std::get_if<ObjectRef>(&call.args[0]);
            ASSERT_NE(activity, nullptr);
            EXPECT_EQ(Java::classNameOf(*activity), platform::java::kActivityClass);
            rest.erase(rest.begin());
            // Released plugin instance first, then the activity, then the player class.
            EXPECT_EQ(recorder_->released,
                      (std::vector<ObjectRef>{call.target, *activity, playerClassRef()}));
        } else {
            EXPECT_TRUE(recorder_->classRefs.empty());  // the activity is not even read
            EXPECT_EQ(recorder_->released, (std::vector<ObjectRef>{call.target}));
        }
        EXPECT_EQ(rest, row.args);
        // Checked for each row, so a leaked handle is reported under the operation that caused it.
        EXPECT_EQ(Java::liveHandles(), handlesBefore_);
    }
}

TEST_F(GameHelperAndroidTest, ResultsComeBackUnchanged) {
    Java::onCall(kGameUtil, "getCountryCode", [](const Args&) -> Value { return std::string("vn"); });
    Java::onCall(kGameUtil, "getLanguageCode", [](const Args&) -> Value { return std::string("pt-BR"); });
    Java::onCall(kGameUtil, "isOpenAdLoaded", [](const Args&) -> Value { return true; });
    Java::onCall(kGameUtil, "getFreeMem", [](const Args&) -> Value { return std::int32_t{777}; });
    // This number does not fit in 32 bits, so a result narrowed on the way back would show.
    Java::onCall(kTimeUtil, "getTimeLocal", [](const Args&) -> Value { return std::int64_t{1736960400123}; });
    EXPECT_EQ(GameHelperAndroid::getCountryCode(false), "vn");
    EXPECT_EQ(GameHelperAndroid::getLanguageCode(), "pt-BR");
    EXPECT_TRUE(GameHelperAndroid::isOpenAdLoaded());
    EXPECT_EQ(GameHelperAndroid::getFreeMem(), 777);
    EXPECT_EQ(GameHelperAndroid::CurrentTimeMilisReal(), 1736960400123);
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
}

TEST_F(GameHelperAndroidTest, AFailingCallReleasesEveryHandleInOrderAndPassesTheErrorOn) {
    for (const auto& row : rows()) {
        SCOPED_TRACE(row.operation);
        Java::failCall(row.javaClass, row.javaMethod, std::string("boom in ") + row.javaMethod);
        Java::clearCalls();
        recorder_->classRefs.clear();
        recorder_->released.clear();
        try {
            row.invoke();
            // ADD_FAILURE neither throws nor returns, so the scripted failure is still cleared
            // below and the remaining rows still run.
            ADD_FAILURE() << "no error reached the caller";
        } catch (const platform::java::JavaException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("boom in ") + row.javaMethod);
        }
        Java::clearFailure(row.javaClass, row.javaMethod);
        // A call that fails is recorded too, and its target and first argument supply the handles
        // that must have been released.
        const auto calls = Java::callsTo(row.javaMethod);
        ASSERT_EQ(calls.size(), 1u);
        // The same order as on success: plugin instance, then activity, then player class.
        std::vector<ObjectRef> expected{calls[0].target};
        if (row.withActivity) {
            expected.push_back(std::get<ObjectRef>(calls[0].args.at(0)));
            expected.push_back(playerClassRef());
        }
        EXPECT_EQ(recorder_->released, expected);
        EXPECT_EQ(Java::liveHandles(), handlesBefore_);
    }
}

TEST_F(GameHelperAndroidTest, FailuresBeforeTheCallAlsoReleaseWhatWasMade) {
    // No activity to read, then a plugin class that cannot be created.
    Java::failCall(platform::java::kPlayerClass, platform::java::kCurrentActivityField, "no activity");
    // The activity is read before the plugin instance is made, so at this point the player class
    // reference is what has to be given back.
    EXPECT_THROW(GameHelperAndroid::appReview(), platform::java::JavaException);
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
    Java::clearFailure(platform::java::kPlayerClass, platform::java::kCurrentActivityField);

    Java::failCall(kGameUtil, host::sim::kConstructor, "java.lang.ClassNotFoundException");
    // The two operations fail at the same step with different handles held: getLanguageCode
    // already has the player class and the activity, while showAppOpenAd takes neither.
    EXPECT_THROW(GameHelperAndroid::getLanguageCode(), platform::java::JavaException);
    EXPECT_THROW(GameHelperAndroid::showAppOpenAd(false), platform::java::JavaException);
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
    // With no instance to call it on, the method itself was never reached.
    EXPECT_TRUE(Java::callsTo("getLanguageCode").empty());

    // An answer of the wrong type is a failure too.
    Java::clearFailure(kGameUtil, host::sim::kConstructor);
    // The Java call succeeds here and the conversion of its answer to a number fails, so the
    // handles must also be released on an error after the call.
    Java::onCall(kGameUtil, "getFreeMem", [](const Args&) -> Value { return std::string("lots"); });
    EXPECT_THROW(GameHelperAndroid::getFreeMem(), platform::java::JavaException);
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
}

TEST_F(GameHelperAndroidTest, PackageTestAnswersFalseWithoutAskingJava) {
    EXPECT_FALSE(GameHelperAndroid::checkPackageAppIsPresent("com.android.chrome"));
    EXPECT_FALSE(GameHelperAndroid::checkPackageAppIsPresent(""));
    EXPECT_TRUE(Java::calls().empty());
}

// ---- Share ----

std::vector<std::string> shareLogLines() {
    std::vector<std::string> out;
    // rfind with position 0 tests for a prefix. Other log lines are skipped, while order and
    // repeated lines are kept.
    for (const auto& line : host::LogCapture::lines())
        if (line.text.rfind("mysdk ShareAndroid", 0) == 0) out.push_back(line.text);
    return out;
}

TEST_F(GameHelperAndroidTest, ShareWithoutUrlOrChooserStartsTheIntentItself) {
    host::LogCapture::clear();
    // The list of pictures and the chooser title are given on purpose: neither shows up in the
    // calls checked below.
    GameHelperAndroid::Share("body text", "the subject", "", {"/ignored.png"}, "text/plain", false, "unused");

    EXPECT_EQ(shareLogLines(),
              (std::vector<std::string>{"mysdk ShareAndroid 1", "mysdk ShareAndroid 2", "mysdk ShareAndroid 23",
                                        "mysdk ShareAndroid 24", "mysdk ShareAndroid 25", "mysdk ShareAndroid 3",
                                        "mysdk ShareAndroid 4", "mysdk ShareAndroid 32"}));
    std::vector<std::string> methods;
    // Class references and field reads are not in this list, so it begins with the constructor of
    // the intent.
    for (const auto& c : Java::calls()) methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{host::sim::kConstructor, "setAction", "setType", "putExtra",
                                                 "putExtra", "startActivity"}));
    const auto calls = Java::calls();
    // The handle setAction was called on is the intent, and the same handle must be what
    // startActivity receives at the end.
    const ObjectRef intent = calls[1].target;
    EXPECT_EQ(calls[1].args, (Args{std::string("android.intent.action.SEND")}));
    EXPECT_EQ(calls[2].args, (Args{std::string("text/plain")}));
    EXPECT_EQ(calls[3].args, (Args{std::string("android.intent.extra.SUBJECT"), std::string("the subject")}));
    EXPECT_EQ(calls[4].args, (Args{std::string("android.intent.extra.TEXT"), std::string("body text")}));
    EXPECT_EQ(calls[5].className, platform::java::kActivityClass);
    EXPECT_EQ(calls[5].args, (Args{intent}));
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
}

TEST_F(GameHelperAndroidTest, ShareWithUrlAndChooserAddsTheStreamAndStartsTheChooser) {
    host::LogCapture::clear();
    GameHelperAndroid::Share("b", "s", "content://shots/1.png", {}, "image/png", true, "Share with");

    // Compared with the plain share, a 31 appears between 3 and 4, and the last line is 31 instead
    // of 32. The same text thus stands for two steps, so only the whole sequence tells them apart.
    EXPECT_EQ(shareLogLines(),
              (std::vector<std::string>{"mysdk ShareAndroid 1", "mysdk ShareAndroid 2", "mysdk ShareAndroid 23",
                                        "mysdk ShareAndroid 24", "mysdk ShareAndroid 25", "mysdk ShareAndroid 3",
                                        "mysdk ShareAndroid 31", "mysdk ShareAndroid 4", "mysdk ShareAndroid 31"}));
    const auto parse = Java::callsTo("parse");
    ASSERT_EQ(parse.size(), 1u);
    EXPECT_TRUE(parse[0].isStatic);
    EXPECT_EQ(parse[0].args, (Args{std::string("content://shots/1.png")}));

    const auto extras = Java::callsTo("putExtra");
    // Subject and text as before, plus the stream as the third. The size is asserted because the
    // entry at index 2 is read next.
    ASSERT_EQ(extras.size(), 3u);
    ASSERT_EQ(extras[2].args.size(), 2u);
    EXPECT_EQ(extras[2].args[0], Value{std::string("android.intent.extra.STREAM")});
    EXPECT_EQ(Java::classNameOf(std::get<ObjectRef>(extras[2].args[1])), "android.net.Uri");

    const auto chooser = Java::callsTo("createChooser");
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_TRUE(chooser[0].isStatic);
    // The chooser wraps the intent that received the extras, not a new one.
    EXPECT_EQ(chooser[0].args, (Args{extras[0].target, std::string("Share with")}));

    const auto start = Java::callsTo("startActivity");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(start[0].args.size(), 1u);
    const ObjectRef started = std::get<ObjectRef>(start[0].args[0]);
    EXPECT_NE(started, extras[0].target);  // the chooser, not the intent
    EXPECT_EQ(Java::classNameOf(started), "android.content.Intent");
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
}

TEST_F(GameHelperAndroidTest, AFailingShareReleasesItsHandlesAndPassesTheErrorOn) {
    // This step comes late, when the intent and the parsed address already exist, so the failure
    // has a long chain of handles to release.
    Java::failCall("android.content.Intent", "createChooser", "chooser failed");
    EXPECT_THROW(GameHelperAndroid::Share("b", "s", "content://x", {}, "text/plain", true, "t"),
                 platform::java::JavaException);
    EXPECT_EQ(Java::liveHandles(), handlesBefore_);
    // Released in reverse order of creation: the activity before the player class,
    // the parsed address before its class, the intent before the intent class.
    const auto& rel = recorder_->released;
    // Gives the position of the first release, or the size of the list when the handle was never
    // released. A missing handle therefore sorts last and fails the comparison in which it should
    // come first.
    auto pos = [&](ObjectRef r) { return std::find(rel.begin(), rel.end(), r) - rel.begin(); };
    const auto extras = Java::callsTo("putExtra");
    const ObjectRef intent = extras.at(0).target;
    ObjectRef intentClass, uriClass;
    for (auto& [name, ref] : recorder_->classRefs) {
        if (name == "android.content.Intent") intentClass = ref;
        if (name == "android.net.Uri") uriClass = ref;
    }
    // The third extra is the stream, and its second argument is the parsed address.
    const ObjectRef uri = std::get<ObjectRef>(extras.at(2).args.at(1));
    EXPECT_LT(pos(playerClassRef()), pos(uri));
    EXPECT_LT(pos(uri), pos(uriClass));
    EXPECT_LT(pos(uriClass), pos(intent));
    EXPECT_LT(pos(intent), pos(intentClass));
    // The intent class is the first handle made and so the last released. This also catches the
    // case where it was never released, which the comparison above would accept.
    EXPECT_EQ(rel.back(), intentClass);
}

}  // namespace
