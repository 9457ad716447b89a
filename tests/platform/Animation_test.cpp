/*
 * Drives an animation player through simulated frames of 1/60 s and checks when clips advance,
 * end, switch and fire events. The fixture builds one object with a 0.5 s and a 0.25 s clip and
 * steps the engine once, so each test starts from a live scene. Tests then call Play, run a
 * counted number of frames and read the clip's state, the log or the list of finished names. Frame
 * counts are chosen to stop just before and just on a boundary, so a change in the order of play
 * and advance shows up as an off-by-one.
 */
#include "platform/Animation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Time.h"
#include "support/Fixture.h"

namespace {

using platform::Animation;
using platform::AnimationClip;
using platform::GameObject;
using platform::WrapMode;

class AnimationTest : public EngineTest {
protected:
    // The base SetUp must run first, since the object is created in the engine it prepares. No
    // default clip is set here, which the bare Play() test relies on.
    void SetUp() override {
        EngineTest::SetUp();
        obj = GameObject::Create("Popup");
        anim = obj->AddComponent<Animation>();
        anim->AddClip(AnimationClip::make("show", 0.5f), "show");
        anim->AddClip(AnimationClip::make("hide", 0.25f), "hide");
        anim->onFinished += [this](const std::string& n) { finished.push_back(n); };
        host::Engine::step();  // the scene is live
    }
    GameObject* obj = nullptr;
    Animation* anim = nullptr;
    // Names in the order their clips ended, filled by the onFinished handler. A clip that is
    // stopped early adds nothing.
    std::vector<std::string> finished;
};

TEST_F(AnimationTest, AClipEndsAfterItsLengthOfScaledTime) {
    ASSERT_TRUE(anim->Play("show"));
    EXPECT_TRUE(anim->IsPlaying("show"));
    EXPECT_TRUE(anim->isPlaying());
    // 0.5 s is 30 frames, so 29 leave the clip one frame short and the next step ends it.
    host::Engine::runFrames(29);
    EXPECT_TRUE(anim->IsPlaying("show"));
    EXPECT_NEAR(anim->state("show")->time, 29.0f / 60, 1e-5);
    EXPECT_NEAR(anim->state("show")->normalizedTime(), 29.0f / 30, 1e-5);
    host::Engine::step();
    EXPECT_FALSE(anim->IsPlaying("show"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->state("show")->time, 0);  // rewound
    EXPECT_EQ(finished, (std::vector<std::string>{"show"}));
    // A clip that has ended must not report again, however long the player then idles.
    host::Engine::runFrames(60);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimationTest, TimeScaleDrivesClipsUnlessTheyRunOnUnscaledTime) {
    anim->Play("show");
    platform::Time::setTimeScale(0);
    host::Engine::runFor(2.0);
    EXPECT_TRUE(anim->IsPlaying("show"));
    EXPECT_FLOAT_EQ(anim->state("show")->time, 0);

    // At half speed each frame adds 1/120 s, so the 0.5 s clip needs 60 frames: it still plays
    // after 59 and ends on the next.
    platform::Time::setTimeScale(0.5f);
    host::Engine::runFrames(59);
    EXPECT_TRUE(anim->IsPlaying("show"));
    host::Engine::step();
    EXPECT_EQ(finished, (std::vector<std::string>{"show"}));

    // With the scale at zero, only unscaled time can move the clip; 0.25 s is 15 frames.
    platform::Time::setTimeScale(0);
    anim->updateMode = Animation::UpdateMode::UnscaledTime;
    anim->Play("hide");
    host::Engine::runFrames(15);
    EXPECT_EQ(finished, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(AnimationTest, PlayingSwitchesClipsAndRefusesWhatItCannotPlay) {
    anim->Play("show");
    host::Engine::runFrames(10);
    anim->Play("show");  // already playing: goes on without rewinding
    host::Engine::step();
    // 10 frames before the second Play and one after make 11; a rewind would have left 1/60.
    EXPECT_NEAR(anim->state("show")->time, 11.0f / 60, 1e-5);

    anim->Play("hide");  // stops the other
    EXPECT_FALSE(anim->IsPlaying("show"));
    EXPECT_FLOAT_EQ(anim->state("show")->time, 0);
    host::Engine::runFrames(15);
    // The interrupted "show" was rewound without being reported, so only "hide" is in the list.
    EXPECT_EQ(finished, (std::vector<std::string>{"hide"}));

    EXPECT_FALSE(anim->Play("missing"));
    EXPECT_TRUE(host::LogCapture::contains("no clip 'missing'"));
    EXPECT_FALSE(anim->Play());  // no default clip
    EXPECT_EQ(anim->GetClipCount(), 2);
    EXPECT_FLOAT_EQ(anim->GetClip("hide")->length, 0.25f);
    EXPECT_EQ(anim->GetClip("missing"), nullptr);

    // Play also refuses a clip it does have when the object is inactive.
    obj->SetActive(false);
    EXPECT_FALSE(anim->Play("show"));
}

TEST_F(AnimationTest, DisablingStopsAndAnInactivePlayerDoesNotAdvance) {
    anim->Play("show");
    host::Engine::runFrames(10);
    obj->SetActive(false);
    EXPECT_FALSE(anim->isPlaying());
    // More than enough frames for "show" to end, so an empty list proves that disabling dropped it
    // and did not just pause it or report it.
    host::Engine::runFrames(60);
    EXPECT_TRUE(finished.empty());

    // Enabled again, the player starts its default clip (which joins its clips);
    // a parent switched off stops it too.
    auto* parent = GameObject::Create("Parent");
    obj->setParent(parent);
    anim->clip = AnimationClip::make("idle", 1, WrapMode::Loop);
    obj->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("idle"));
    EXPECT_EQ(anim->GetClipCount(), 3);
    parent->SetActive(false);
    EXPECT_FALSE(anim->IsPlaying("idle"));
}

TEST_F(AnimationTest, AClipPlayedDuringAFrameCountsFromThatFrame) {
    testsupport::Journal journal;
    auto* starter = GameObject::Create("Starter")->AddComponent<testsupport::Probe>(journal, "s");
    starter->on["Update"] = [this](testsupport::Probe&) {
        // Without the check on finished, the handler would start the clip again as soon as it
        // ended, and the list could grow.
        if (!anim->isPlaying() && finished.empty()) anim->Play("hide");
    };
    host::Engine::step();  // Start, then the first update plays the clip
    host::Engine::step();
    ASSERT_TRUE(anim->IsPlaying("hide"));
    EXPECT_NEAR(anim->state("hide")->time, 1.0f / 60, 1e-6);
    // One frame is already counted, so 14 more complete the 15 of the 0.25 s clip.
    host::Engine::runFrames(14);
    EXPECT_EQ(finished, (std::vector<std::string>{"hide"}));
}

TEST_F(AnimationTest, WrapModesDecideWhetherAClipEnds) {
    auto loop = AnimationClip::make("loop", 0.5f, WrapMode::Loop);
    auto clamp = AnimationClip::make("clamp", 0.5f, WrapMode::ClampForever);
    anim->AddClip(loop, "loop");
    anim->AddClip(clamp, "clamp");

    anim->Play("loop");
    // 40 frames are one pass of 30 plus 10, hence a wrapped time of 10/60.
    host::Engine::runFrames(40);
    EXPECT_TRUE(anim->IsPlaying("loop"));
    EXPECT_NEAR(anim->state("loop")->time, 10.0f / 60, 1e-4);

    anim->Play("clamp");
    host::Engine::runFrames(60);
    EXPECT_TRUE(anim->IsPlaying("clamp"));
    EXPECT_FLOAT_EQ(anim->state("clamp")->time, 0.5f);
    // ClampForever reports its end once on reaching 0.5 s, yet still counts as playing and holds
    // that time. The loop reported nothing, neither on wrapping nor when "clamp" replaced it.
    EXPECT_EQ(finished, (std::vector<std::string>{"clamp"}));

    // The player's mode applies to clips that have none.
    anim->wrapMode = WrapMode::Loop;
    anim->Play("show");
    // Three times the length of "show", which would have ended after 30 frames without the
    // player's Loop mode.
    host::Engine::runFrames(90);
    EXPECT_TRUE(anim->IsPlaying("show"));
}

TEST_F(AnimationTest, EventsCallMethodsOnTheObjectAsTheClipPassesThem) {
    auto clip = AnimationClip::make("blink", 0.5f, WrapMode::Loop);
    clip->events.push_back({0.25f, "OnMid"});
    clip->events.push_back({0.4f, "Nobody"});
    anim->AddClip(clip, "blink");
    int mids = 0;
    anim->registerMethod("OnMid", [&] { ++mids; });

    anim->Play("blink");
    host::Engine::runFrames(14);
    EXPECT_EQ(mids, 0);
    host::Engine::step();  // 15/60 = 0.25
    EXPECT_EQ(mids, 1);
    // A pass is 30 frames, so the event at frame 15 comes round again at frame 45. The event at
    // 0.4 s has no registered method and is only logged.
    host::Engine::runFrames(30);  // one more pass
    EXPECT_EQ(mids, 2);
    EXPECT_TRUE(host::LogCapture::contains("'Nobody' of clip 'blink' has no receiver"));

    // A throwing event is logged; the clip goes on playing.
    anim->registerMethod("OnMid", [] { throw std::runtime_error("event broke"); });
    // Frames 46 to 75 cross the event once and the next 30 cross it again, which gives the two
    // logged errors counted below.
    host::Engine::runFrames(30);
    EXPECT_TRUE(host::LogCapture::contains("event broke"));
    host::Engine::runFrames(30);
    EXPECT_TRUE(anim->IsPlaying("blink"));
    EXPECT_EQ(host::LogCapture::count("event broke"), 2u);
}

TEST_F(AnimationTest, ADestroyedPlayerIsDroppedQuietly) {
    anim->Play("show");
    // Nothing below touches obj or anim again; only the fixture's own list is read.
    GameObject::Destroy(obj);
    host::Engine::runFrames(60);
    EXPECT_TRUE(finished.empty());
}

}  // namespace
