// The game-services and Facebook facades: their instances, the delayed sign-in,
// the plugin calls and the answers that need no service.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/FBHelper.h"
#include "foundation/SocialHelper.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/JavaSim.h"
#include "platform/Java.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::FBHelper;
using davazi::sdk::LEADER_BOARD_TYPE;
using davazi::sdk::SocialHelper;
using host::Engine;
using host::LogCapture;
using host::sim::Java;
using platform::GameObject;
using platform::java::Args;
using platform::java::JavaException;
using platform::java::Value;

// Shared by the simulated methods, the injected failures and the checks on recorded calls, so
// these can't drift apart.
constexpr const char* kGGHelper = "com.helper.game.GGHelper";

class SocialTest : public EngineTest {
protected:
    // Records what a sign-in callback received. The status starts at -99 because a real answer
    // here carries 0, and the empty vector differs from an answer of three empty strings.
    struct Login {
        int calls = 0;
        int status = -99;
        std::vector<std::string> texts;
    };
    // The callback keeps a reference to the recorder, so the Login has to outlive any coroutine
    // that may still call it.
    static davazi::sdk::onLoginService recorder(Login& l) {
        return [&l](int status, const std::string& a, const std::string& b, const std::string& c) {
            ++l.calls;
            l.status = status;
            l.texts = {a, b, c};
        };
    }
    // The game-services plugin with its three methods answering nothing.
    static void installPlugin() {
        // An empty variant stands for a method without a result. Without these handlers even
        // creating the plugin object fails, which the failure test relies on.
        for (const char* method : {"login", "submitScore", "showLeaderBoard"})
            Java::onCall(kGGHelper, method, [](const Args&) -> Value { return std::monostate{}; });
    }
    // Returns before any frame has run, so a test that needs the instance registered has to step
    // the engine first.
    static SocialHelper* makeHelper(const std::string& name = "SocialHelper") {
        return GameObject::Create(name)->AddComponent<SocialHelper>();
    }
};

TEST_F(SocialTest, FirstSocialHelperIsTheInstanceAndLaterOnesStay) {
    SocialHelper* first = makeHelper("Social1");
    SocialHelper* second = makeHelper("Social2");
    EXPECT_EQ(SocialHelper::Instance, nullptr);  // set at creation, in the first frame
    Engine::runFrames(2);
    EXPECT_EQ(SocialHelper::Instance, first);
    // A second SocialHelper is tolerated and keeps its object, whereas a second FBHelper removes
    // itself.
    EXPECT_FALSE(second->isDestroyed());
    EXPECT_NE(GameObject::Find("Social2"), nullptr);

    EXPECT_EQ(first->stateAuthent, 0);
    EXPECT_EQ(first->flagAuthent, -1);
    EXPECT_EQ(first->progressAchivementSunmit, 1.0);

    // The registered one gone, nothing points at it any more.
    GameObject::Destroy(&first->gameObject());
    // Destruction takes effect as the frame runs. The second helper is still alive at this point
    // but doesn't take over the empty place.
    Engine::step();
    EXPECT_EQ(SocialHelper::Instance, nullptr);
}

TEST_F(SocialTest, DelayedSignInWaitsGameTimeThenActsByState) {
    struct Case {
        int state;
        bool thirdLine;
        bool answered;
    };
    // State 0 goes on to the third log line without answering, 1 and 2 end silently after the
    // wait, and the other values tried, 5 and -1, answer the callback at once.
    for (const Case c : {Case{0, true, false}, Case{1, false, false}, Case{2, false, false},
                         Case{5, false, true}, Case{-1, false, true}}) {
        Engine::reset(settings());
        // The checks look for a line anywhere in the log, so text left from the previous state
        // would satisfy them too early.
        LogCapture::clear();
        SocialHelper* helper = makeHelper();
        Engine::step();
        helper->stateAuthent = c.state;
        Login login;
        // The coroutine runs up to its first wait as soon as it is started, which is why the first
        // line is expected before another frame passes.
        helper->StartCoroutine(helper->authentSocialDelay(recorder(login), 2.0f));
        EXPECT_TRUE(LogCapture::contains("mysdk: social authentSocialDelay 1")) << c.state;
        EXPECT_FALSE(LogCapture::contains("mysdk: social authentSocialDelay 2")) << c.state;

        // A paused game holds the wait.
        platform::Time::setTimeScale(0);
        // Five seconds is well over the delay of two, so a wait measured in real time would end
        // here.
        Engine::runFor(5.0);
        EXPECT_FALSE(LogCapture::contains("mysdk: social authentSocialDelay 2")) << c.state;
        platform::Time::setTimeScale(1);
        // The paused time counts for nothing: 1.9 s is still short of the 2 s delay, and the next
        // 0.2 s brings it to 2.1 s.
        Engine::runFor(1.9);
        EXPECT_FALSE(LogCapture::contains("mysdk: social authentSocialDelay 2")) << c.state;
        Engine::runFor(0.2);
        EXPECT_TRUE(LogCapture::contains("mysdk: social authentSocialDelay 2")) << c.state;
        EXPECT_EQ(LogCapture::contains("mysdk: social authentSocialDelay 3"), c.thirdLine) << c.state;
        EXPECT_EQ(login.calls, c.answered ? 1 : 0) << c.state;
        if (c.answered) {
            // The answer is a status of 0 with three empty texts, meaning the callback receives no
            // user details on this path.
            EXPECT_EQ(login.status, 0);
            EXPECT_EQ(login.texts, (std::vector<std::string>{"", "", ""}));
        }
    }
}

TEST_F(SocialTest, DelayedSignInOnAnotherObjectEndsQuietlyWhenTheHelperIsGone) {
    SocialHelper* helper = makeHelper();
    testsupport::Journal journal;
    // The coroutine belongs to this separate object, so destroying the helper doesn't stop it. It
    // resumes after the wait and has to notice by itself that the helper is gone.
    auto* runner = GameObject::Create("Runner")->AddComponent<testsupport::Probe>(journal, "r");
    Engine::step();
    helper->stateAuthent = 7;  // would answer the callback
    Login login;
    runner->StartCoroutine(helper->authentSocialDelay(recorder(login), 1.0f));
    GameObject::Destroy(&helper->gameObject());
    Engine::runFor(2.0);
    // The second line proves that the coroutine did resume. With state 7 a living helper would
    // have answered, so zero calls shows that it stopped before reading the state or calling back.
    EXPECT_TRUE(LogCapture::contains("mysdk: social authentSocialDelay 2"));
    EXPECT_EQ(login.calls, 0);
}

TEST_F(SocialTest, PluginCallsGoThroughAFreshInstanceAndReleaseIt) {
    installPlugin();
    Java::clearCalls();
    // Taken before the calls, so that the equal count afterwards shows each plugin object was
    // released.
    const std::size_t handles = Java::liveHandles();
    SocialHelper* helper = makeHelper();

    helper->javaAuthen();
    helper->javaSubmitscore(1250, "lb_level");
    helper->javaShowLeaderboard();
    EXPECT_EQ(Java::liveHandles(), handles);

    std::vector<std::string> staticCalls;
    for (const auto& call : Java::calls()) {
        EXPECT_EQ(call.className, kGGHelper);
        // The three methods are static, yet each operation still creates a plugin object first.
        // Constructor records are skipped here to keep the list to the methods in call order, and
        // are counted separately below.
        if (call.method == host::sim::kConstructor) {
            EXPECT_TRUE(call.args.empty());
            continue;
        }
        EXPECT_TRUE(call.isStatic) << call.method;
        staticCalls.push_back(call.method);
    }
    EXPECT_EQ(staticCalls, (std::vector<std::string>{"login", "submitScore", "showLeaderBoard"}));
    EXPECT_EQ(Java::callsTo(host::sim::kConstructor).size(), 3u);

    const auto submit = Java::callsTo("submitScore");
    // A fatal check, since the lines after it index into the list and would read past its end if
    // the call were absent.
    ASSERT_EQ(submit.size(), 1u);
    ASSERT_EQ(submit[0].args.size(), 2u);
    // std::get throws when the variant holds another type, so this also fixes the score as a
    // 32-bit integer on the Java side.
    EXPECT_EQ(std::get<std::int32_t>(submit[0].args[0]), 1250);
    EXPECT_EQ(std::get<std::string>(submit[0].args[1]), "lb_level");
    EXPECT_TRUE(Java::callsTo("login")[0].args.empty());
    EXPECT_TRUE(Java::callsTo("showLeaderBoard")[0].args.empty());
}

TEST_F(SocialTest, PluginFailuresReachTheCallerAfterTheRelease) {
    SocialHelper* helper = makeHelper();
    const std::size_t handles = Java::liveHandles();
    // No plugin installed: creating the instance fails.
    EXPECT_THROW(helper->javaAuthen(), JavaException);
    EXPECT_EQ(Java::liveHandles(), handles);

    installPlugin();
    // With the plugin installed the object is created and the static call is what fails, so this
    // time there is a live handle to release while the exception passes through.
    Java::failCall(kGGHelper, "submitScore", "not signed in");
    try {
        helper->javaSubmitscore(3, "lb");
        // Reached if nothing was thrown. The try block is used because the message is checked too,
        // as a part of the text and not the whole.
        ADD_FAILURE() << "no error";
    } catch (const JavaException& e) {
        EXPECT_NE(std::string(e.what()).find("not signed in"), std::string::npos);
    }
    EXPECT_EQ(Java::liveHandles(), handles);
    Java::failCall(kGGHelper, "showLeaderBoard", "closed");
    EXPECT_THROW(helper->javaShowLeaderboard(), JavaException);
    EXPECT_EQ(Java::liveHandles(), handles);
}

TEST_F(SocialTest, AnswersThatNeedNoService) {
    SocialHelper* helper = makeHelper();
    Engine::step();
    EXPECT_FALSE(helper->checkGamePlayInstalled());
    EXPECT_TRUE(LogCapture::contains("mysdk: checkGamePlayInstalled"));
    EXPECT_EQ(helper->getImgUrl(), "");
    EXPECT_EQ(helper->getLeaderBoardId(LEADER_BOARD_TYPE::TYPE_LEVEL), "");

    std::vector<bool> answers;
    // The answer comes before showAvatar returns, as no frame runs between the call and the check.
    helper->showAvatar(nullptr, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    // An empty callback must be accepted, since calling an empty std::function would throw.
    helper->showAvatar(nullptr, nullptr);
    EXPECT_EQ(answers.size(), 1u);

    // The empty operations call nothing on the Java side.
    Java::clearCalls();
    // Also passed to authentSocial, to show that the direct sign-in, unlike the delayed one, never
    // answers here.
    Login login;
    helper->authentSocial(recorder(login));
    helper->showLeaderBoard();
    helper->submitScore(LEADER_BOARD_TYPE::TYPE_LEVEL, 10);
    helper->submitArchivement("a", 0.5);
    helper->showArchivement();
    helper->incrementAchievement("a", 2);
    EXPECT_TRUE(Java::calls().empty());
    EXPECT_EQ(login.calls, 0);
}

TEST_F(SocialTest, SecondFacebookHelperRemovesItsOwnObject) {
    FBHelper* first = GameObject::Create("FB1")->AddComponent<FBHelper>();
    // A handle is kept instead of a pointer because the component is destroyed during the next
    // step; the handle then tests false, where a pointer would dangle.
    auto second = GameObject::Create("FB2")->AddComponent<FBHelper>()->handle<FBHelper>();
    Engine::step();
    EXPECT_EQ(FBHelper::Instance, first);
    EXPECT_EQ(LogCapture::count("mysdk FB helper Awake 1"), 1u);
    EXPECT_EQ(LogCapture::count("mysdk FB helper Awake 2"), 1u);
    // The third line marks the removal of a surplus helper: one for FB2 here, and a second once
    // FB3 has come and gone.
    EXPECT_EQ(LogCapture::count("mysdk FB helper Awake 3"), 1u);
    EXPECT_FALSE(second);  // removed with its object at the end of the frame
    Engine::step();
    EXPECT_EQ(GameObject::Find("FB2"), nullptr);
    EXPECT_NE(GameObject::Find("FB1"), nullptr);

    // One added later goes the same way; the first stays registered.
    GameObject::Create("FB3")->AddComponent<FBHelper>();
    Engine::step();
    EXPECT_EQ(GameObject::Find("FB3"), nullptr);
    EXPECT_EQ(FBHelper::Instance, first);
    EXPECT_EQ(LogCapture::count("mysdk FB helper Awake 3"), 2u);

    // Its operations call back nothing.
    int called = 0;
    // Counts any answer; the login must leave it at zero, with no frame run before the check.
    first->loginWithReadPermissions([&](int, const std::string&, const std::string&, const std::string&) { ++called; },
                                    true);
    first->logEvent("level_end", "lv", 3);
    first->shareLink("t", "d", "http://127.0.0.1/");
    EXPECT_EQ(called, 0);
}

}  // namespace
