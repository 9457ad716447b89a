// The analytics vendor's stand-ins: which thread each answer arrives on, and when.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/Executor.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Firebase.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

namespace fb = platform::firebase;
using host::sim::Firebase;

// One answer, written on whichever thread delivers it.
template <typename T>
struct Answer {
    // Covers the three fields below. The tests read them directly once has() returned true, since
    // set() fills them all under one lock.
    std::mutex m;
    // Empty means no answer yet, which an Answer<bool> must tell apart from an answer of false.
    std::optional<T> value;
    std::thread::id thread;
    std::int64_t atMillis = 0;

    void set(T v) {
        std::lock_guard<std::mutex> g(m);
        value = std::move(v);
        thread = std::this_thread::get_id();
        atMillis = platform::Time::utcMillis();
    }
    bool has() {
        std::lock_guard<std::mutex> g(m);
        return value.has_value();
    }
};

class FirebaseSimTest : public EngineTest {
protected:
    // Remote config answers reach the main thread through this component; without it a fetch
    // answer is dropped. The step lets it start, and also moves the clock, so a test takes its
    // start time after this call.
    void addDispatcher() {
        platform::GameObject::Create(platform::MainThreadDispatcher::kObjectName)
            ->AddComponent<platform::MainThreadDispatcher>();
        host::Engine::step();
    }
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(FirebaseSimTest, DependencyCheckAnswersOnAWorkerAfterItsDelay) {
    struct Case {
        std::optional<fb::DependencyStatus> status;  // nothing: the default answer
        std::int64_t delayMs;
        bool exists;
    };
    for (const Case& c : {Case{std::nullopt, 200, true}, Case{fb::DependencyStatus::UnavilableMissing, 500, false}}) {
        // Clears what the first case left behind: its successful check made RemoteConfig exist,
        // which would break the second case's expectations.
        host::Engine::reset(settings());
        if (c.status) Firebase::setDependencyStatus(*c.status, c.delayMs);
        const std::int64_t start = platform::Time::utcMillis();
        Answer<fb::DependencyStatus> answer;
        fb::App::CheckAndFixDependenciesAsync([&](fb::DependencyStatus s) { answer.set(s); });

        // Stops 50 ms before the delay, and the next run ends 50 ms after it: 150 and 250 ms for
        // the default, 450 and 550 ms for the second case.
        host::Engine::runFor((c.delayMs - 50) / 1000.0);
        EXPECT_FALSE(answer.has());
        EXPECT_FALSE(fb::RemoteConfig::exists());
        host::Engine::runFor(0.1);
        ASSERT_TRUE(answer.has());
        EXPECT_EQ(*answer.value, c.status.value_or(fb::DependencyStatus::Available));
        EXPECT_NE(answer.thread, mainThread);
        EXPECT_GE(answer.atMillis, start + c.delayMs);
        // A successful check brings RemoteConfig into being; a failed one answers but leaves it
        // absent.
        EXPECT_EQ(fb::RemoteConfig::exists(), c.exists);
    }
}

TEST_F(FirebaseSimTest, AnExceptionFromTheContinuationIsContained) {
    fb::App::CheckAndFixDependenciesAsync([](fb::DependencyStatus) { throw std::runtime_error("continuation failed"); });
    // Longer than the default 200 ms delay, so the continuation has run and thrown on the worker
    // by the time the log is searched.
    host::Engine::runFor(0.3);
    EXPECT_TRUE(host::LogCapture::contains("continuation failed"));
}

TEST_F(FirebaseSimTest, MessagingEventsAreRaisedFromAWorker) {
    Answer<std::string> token;
    Answer<fb::MessageReceivedEventArgs> message;
    fb::Messaging::TokenReceived() += [&](const fb::TokenReceivedEventArgs& e) { token.set(e.Token); };
    fb::Messaging::MessageReceived() += [&](const fb::MessageReceivedEventArgs& e) { message.set(e); };

    // The two delays run independently from the same moment: at 200 ms the token (100) is in and
    // the message (300) is not; at 350 ms both are.
    Firebase::sendToken("tok-1", 100);
    Firebase::sendMessage("sender-9", {{"k", "v"}}, 300);
    host::Engine::runFor(0.2);
    ASSERT_TRUE(token.has());
    EXPECT_FALSE(message.has());
    EXPECT_EQ(*token.value, "tok-1");
    EXPECT_NE(token.thread, mainThread);

    host::Engine::runFor(0.15);
    ASSERT_TRUE(message.has());
    EXPECT_EQ(message.value->From, "sender-9");
    EXPECT_EQ(message.value->Data, (std::map<std::string, std::string>{{"k", "v"}}));
    EXPECT_NE(message.thread, mainThread);
}

TEST_F(FirebaseSimTest, FetchAndActivateAnswerOnTheMainThread) {
    addDispatcher();
    // The upper-case TRUE checks that booleans are read without regard to case.
    Firebase::setRemoteValues({{"count", "12"}, {"ratio", "0.25"}, {"on", "TRUE"}});
    const std::int64_t start = platform::Time::utcMillis();
    Answer<bool> fetched;
    fb::RemoteConfig::FetchAsync(0, [&](bool ok) { fetched.set(ok); });
    // The status changes inside FetchAsync itself, before any frame runs.
    EXPECT_EQ(fb::RemoteConfig::lastFetchStatus(), fb::LastFetchStatus::Pending);

    // The default fetch takes 500 ms: 450 ms is too early, 550 ms is enough.
    host::Engine::runFor(0.45);
    EXPECT_FALSE(fetched.has());
    host::Engine::runFor(0.1);
    ASSERT_TRUE(fetched.has());
    EXPECT_TRUE(*fetched.value);
    EXPECT_EQ(fetched.thread, mainThread);
    EXPECT_EQ(fb::RemoteConfig::lastFetchStatus(), fb::LastFetchStatus::Success);
    // The fetch time is stamped when the fetch completes, not when it is requested. The answer
    // still has to pass through the dispatcher, so it may come later but not earlier.
    EXPECT_GE(fb::RemoteConfig::fetchTimeMillis(), start + 500);
    EXPECT_LE(fb::RemoteConfig::fetchTimeMillis(), fetched.atMillis);
    // The cache time passed to FetchAsync is recorded per fetch; here one fetch with 0.
    EXPECT_EQ(Firebase::fetchCacheSeconds(), std::vector<std::int64_t>{0});
    EXPECT_FALSE(fb::RemoteConfig::GetValue("count").hasValue) << "fetched values wait for activation";

    Answer<bool> activated;
    fb::RemoteConfig::ActivateAsync([&](bool changed) { activated.set(changed); });
    // Activation also answers through a later frame and not inside the call, so some frames must
    // run first.
    host::Engine::runFor(0.05);
    ASSERT_TRUE(activated.has());
    EXPECT_TRUE(*activated.value);
    EXPECT_EQ(activated.thread, mainThread);
    EXPECT_EQ(fb::RemoteConfig::GetValue("count").LongValue(), 12);
    EXPECT_DOUBLE_EQ(fb::RemoteConfig::GetValue("ratio").DoubleValue(), 0.25);
    EXPECT_TRUE(fb::RemoteConfig::GetValue("on").BooleanValue());
    // Keys come back sorted, not in the order they were set: "on" moves ahead of "ratio".
    EXPECT_EQ(fb::RemoteConfig::Keys(), (std::vector<std::string>{"count", "on", "ratio"}));

    Answer<bool> again;
    // No fetch happened since the last activation. The callback still arrives, but with false.
    fb::RemoteConfig::ActivateAsync([&](bool changed) { again.set(changed); });
    host::Engine::runFor(0.05);
    ASSERT_TRUE(again.has());
    EXPECT_FALSE(*again.value) << "nothing new to activate";
}

TEST_F(FirebaseSimTest, FailedFetchReportsItsReasonAndKeepsOldValues) {
    addDispatcher();
    // Must be set before FetchAsync, together with the shorter delay, so that the 150 ms run below
    // covers the whole fetch.
    Firebase::setFetchFails(true, fb::FetchFailureReason::Throttled);
    Firebase::setFetchDelayMs(100);
    Answer<bool> fetched;
    fb::RemoteConfig::FetchAsync(3600, [&](bool ok) { fetched.set(ok); });
    host::Engine::runFor(0.15);
    ASSERT_TRUE(fetched.has());
    EXPECT_FALSE(*fetched.value);
    EXPECT_EQ(fetched.thread, mainThread);
    EXPECT_EQ(fb::RemoteConfig::lastFetchStatus(), fb::LastFetchStatus::Failure);
    EXPECT_EQ(fb::RemoteConfig::lastFetchFailureReason(), fb::FetchFailureReason::Throttled);
    // A throttled failure also sets a time before which fetching is held back, so it lies in the
    // future.
    EXPECT_GT(fb::RemoteConfig::throttledEndTimeMillis(), platform::Time::utcMillis());
    // Zero stands for no successful fetch so far; a failure does not stamp it.
    EXPECT_EQ(fb::RemoteConfig::fetchTimeMillis(), 0);
    EXPECT_TRUE(fb::RemoteConfig::Keys().empty());
}

TEST_F(FirebaseSimTest, FetchAnswerWithoutDispatcherIsLoggedAndDropped) {
    bool called = false;
    fb::RemoteConfig::FetchAsync(0, [&](bool) { called = true; });
    // Past the default 500 ms, so the fetch has finished and its answer had nowhere to go.
    host::Engine::runFor(0.6);
    EXPECT_FALSE(called);
    EXPECT_TRUE(host::LogCapture::contains("fetch answer lost"));
}

TEST(FirebaseValues, ConfigValueConversions) {
    struct Case {
        std::string text;
        std::int64_t asLong;
        double asDouble;
        bool asBool;
    };
    // A number counts only if the whole text parses, with outer spaces ignored: "3.5" gives 0 as a
    // long, not 3, and "12abc" gives 0 for both kinds. Twenty nines overflow 64 bits and give 0,
    // while the double holds about 1e20. Of these texts "1", "yes" and "On" are true; "42" is not,
    // though it is nonzero.
    for (const Case& c : std::vector<Case>{{"42", 42, 42.0, false},
                                           {" -7 ", -7, -7.0, false},
                                           {"1", 1, 1.0, true},
                                           {"3.5", 0, 3.5, false},
                                           {"yes", 0, 0.0, true},
                                           {"On", 0, 0.0, true},
                                           {"false", 0, 0.0, false},
                                           {"12abc", 0, 0.0, false},
                                           {"99999999999999999999", 0, 1e20, false},
                                           {"", 0, 0.0, false}}) {
        fb::ConfigValue v{c.text, true};
        EXPECT_EQ(v.LongValue(), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble) << c.text;
        EXPECT_EQ(v.BooleanValue(), c.asBool) << c.text;
    }
}

TEST(FirebaseValues, DependencyStatusNames) {
    // The text repeats the enumerator's spelling letter for letter, so code that compares or logs
    // these names depends on that exact spelling.
    EXPECT_STREQ(fb::toString(fb::DependencyStatus::Available), "Available");
    EXPECT_STREQ(fb::toString(fb::DependencyStatus::UnavilableMissing), "UnavilableMissing");
    EXPECT_STREQ(fb::toString(fb::DependencyStatus::UnavailableUpdaterequired), "UnavailableUpdaterequired");
    EXPECT_STREQ(fb::toString(fb::DependencyStatus::UnavailableOther), "UnavailableOther");
}

}  // namespace
