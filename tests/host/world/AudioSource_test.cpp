/*
 * Checks how an audio source keeps time, counts what is playing and records each sound, with no
 * real audio needed. Tests start sounds on the fixture's source, step the engine by a known number
 * of frames, then read the state and the records. A record is added when a sound starts and gets
 * its end, Finished or Stopped, later, so records stand in order of starting. Clip lengths are
 * whole numbers of frames (0.5 s is 30, 0.25 s is 15), which lets the tests name the exact frame
 * at which a sound ends.
 */
#include "platform/world/AudioSource.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Time.h"
#include "platform/world/AudioListener.h"
#include "support/Fixture.h"

namespace {

using platform::AudioClip;
using platform::AudioListener;
using platform::AudioSource;
using platform::GameObject;
using End = AudioSource::Record::End;
using Kind = AudioSource::Record::Kind;

// The length of a frame when step() or runFrames() is given none; the frame counts in these tests
// rest on it.
constexpr float kFrame = 1.0f / 60;

// Gives each test one live, silent source. Play on awake is turned off before the first step, so
// that only the test's own calls start sounds and the records begin empty. The pointers are plain
// and do not keep the objects alive.
class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        obj = GameObject::Create("Speaker");
        src = obj->AddComponent<AudioSource>();
        src->playOnAwake = false;
        host::Engine::step();  // the scene is live
    }
    GameObject* obj = nullptr;
    AudioSource* src = nullptr;
    std::shared_ptr<AudioClip> half = AudioClip::make("half", 0.5f);
    std::shared_ptr<AudioClip> quarter = AudioClip::make("quarter", 0.25f);
};

TEST_F(AudioSourceTest, APlayedClipEndsAfterItsLengthAndIsRecorded) {
    src->clip = half;
    src->volume = 0.8f;
    const double start = platform::Time::unscaledTime();
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // 29 of the clip's 30 frames: the sound must still play here and end on the very next step,
    // where time() goes back to 0.
    host::Engine::runFrames(29);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 29 * kFrame, 1e-5);
    host::Engine::step();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0);

    ASSERT_EQ(src->records().size(), 1u);
    const auto& r = src->records().back();
    EXPECT_EQ(r.kind, Kind::Play);
    EXPECT_EQ(r.clip, "half");
    EXPECT_FLOAT_EQ(r.volume, 0.8f);
    EXPECT_FALSE(r.loop);
    // Start and end are stamped in unscaled engine time, so their difference is the clip's length
    // of 0.5 s.
    EXPECT_DOUBLE_EQ(r.startedAt, start);
    EXPECT_NEAR(r.endedAt, start + 0.5, 1e-4);
    EXPECT_EQ(r.end, End::Finished);
}

TEST_F(AudioSourceTest, ASoundStartedDuringAFrameCountsFromTheNextFrame) {
    testsupport::Journal journal;
    auto* player = obj->AddComponent<testsupport::Probe>(journal, "player");
    src->clip = half;
    bool played = false;
    player->on["Update"] = [&](testsupport::Probe&) {
        // Update runs on each frame; without this guard the clip would start over every time and
        // never reach its end.
        if (played) return;
        played = true;
        src->Play();
        src->PlayOneShot(quarter);
    };
    host::Engine::step();  // plays in its update
    ASSERT_TRUE(played);
    EXPECT_FLOAT_EQ(src->time(), 0);
    // The frame that started the sounds does not count, so 14 more give 0.233 s and the one-shot
    // of 0.25 s still plays; the 15th ends it. A further 15 bring the clip to its 30th frame.
    // Counting the starting frame would end both a frame early.
    host::Engine::runFrames(14);
    EXPECT_EQ(src->oneShotCount(), 1);
    host::Engine::step();
    EXPECT_EQ(src->oneShotCount(), 0);
    host::Engine::runFrames(14);
    EXPECT_TRUE(src->isPlaying());
    host::Engine::step();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnUntilStoppedAndAReplayCutsTheFirst) {
    src->clip = half;
    src->loop = true;
    src->Play();
    host::Engine::runFrames(45);  // 0.75 s: once round and half way again
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.25, 1e-4);

    src->Play();  // starts over
    EXPECT_FLOAT_EQ(src->time(), 0);
    host::Engine::runFrames(6);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    ASSERT_EQ(src->records().size(), 2u);
    // Playing again closes the first record as Stopped and opens a second. A looping sound has no
    // end of its own, so both records say Stopped.
    EXPECT_EQ(src->records().entries()[0].end, End::Stopped);
    EXPECT_EQ(src->records().entries()[1].end, End::Stopped);
    EXPECT_TRUE(src->records().entries()[1].loop);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndThePlayedClipUntilStopCutsThemAll) {
    src->volume = 0.5f;
    src->clip = half;
    src->Play();
    src->PlayOneShot(quarter, 0.7f);
    host::Engine::runFrames(6);
    src->PlayOneShot(quarter);
    EXPECT_EQ(src->oneShotCount(), 2);
    // 6 + 9 frames make 15, the whole of the first one-shot; the second has had only 9 of its 15
    // and is still there for Stop() to cut.
    host::Engine::runFrames(9);  // the first one-shot has had its 0.25 s
    EXPECT_EQ(src->oneShotCount(), 1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 15 * kFrame, 1e-5);  // a one-shot does not touch the played clip

    src->Stop();
    EXPECT_EQ(src->oneShotCount(), 0);
    EXPECT_FALSE(src->isPlaying());

    const auto& recs = src->records().entries();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1].kind, Kind::OneShot);
    // The source's volume and the scale of the one-shot are recorded apart, as 0.5 and 0.7, and
    // not as their product of 0.35.
    EXPECT_FLOAT_EQ(recs[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(recs[1].volumeScale, 0.7f);
    EXPECT_EQ(recs[1].end, End::Finished);
    EXPECT_NEAR(recs[1].endedAt - recs[1].startedAt, 0.25, 1e-4);
    EXPECT_EQ(recs[2].end, End::Stopped);
    EXPECT_EQ(recs[0].end, End::Stopped);
}

TEST_F(AudioSourceTest, SoundRunsOnUnscaledTimeAndStandsStillWhilePaused) {
    src->clip = half;
    src->Play();
    platform::Time::setTimeScale(0);
    host::Engine::runFrames(12);
    // 12 frames are 0.2 s of sound although game time stood still.
    EXPECT_NEAR(src->time(), 0.2, 1e-4);
    platform::Time::setTimeScale(1);

    src->Pause();
    // The source's own pause makes isPlaying() false, unlike the listener's pause below.
    EXPECT_FALSE(src->isPlaying());
    host::Engine::runFrames(60);
    EXPECT_NEAR(src->time(), 0.2, 1e-4);
    src->UnPause();

    // The listener's pause holds every source; what plays still counts as playing.
    AudioListener::setPause(true);
    // A one-shot may be started while the listener is paused: it is counted at once but uses up
    // none of its 0.25 s until the pause is lifted.
    src->PlayOneShot(quarter);
    host::Engine::runFrames(60);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 1);
    EXPECT_NEAR(src->time(), 0.2, 1e-4);
    AudioListener::setPause(false);
    host::Engine::runFrames(18);  // the played clip's last 0.3 s
    EXPECT_FALSE(src->isPlaying());
    // The last record is the one-shot, which started after the clip; it needed 15 of these 18
    // frames.
    EXPECT_EQ(src->records().back().end, End::Finished);
}

TEST_F(AudioSourceTest, AnInactiveSourcePlaysNothingAndDeactivationStopsWhatPlays) {
    src->clip = half;
    src->Play();
    src->PlayOneShot(quarter);
    obj->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->records().entries()[0].end, End::Stopped);
    EXPECT_EQ(src->records().entries()[1].end, End::Stopped);

    host::LogCapture::clear();
    src->Play();
    src->PlayOneShot(quarter);
    EXPECT_FALSE(src->isPlaying());
    // Refused calls leave no record, only a log line each, so the size stays at 2.
    EXPECT_EQ(src->records().size(), 2u);
    EXPECT_EQ(host::LogCapture::count("not active and enabled"), 2u);

    // Play on awake starts the clip each time the source is enabled.
    src->playOnAwake = true;
    obj->SetActive(true);
    // Enabling starts the clip inside the call, as a new third record; the sounds that were cut do
    // not resume.
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->records().size(), 3u);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAndAClipOfNoLengthEndsAtTheNextFrame) {
    host::LogCapture::clear();
    src->Play();
    src->PlayOneShot(nullptr);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->records().empty());
    EXPECT_TRUE(host::LogCapture::contains("without a clip"));

    src->PlayOneShot(AudioClip::make("blip", 0));
    // isPlaying() is true for a one-shot alone, with no clip set on the source. Even a length of 0
    // lasts until the next frame.
    EXPECT_TRUE(src->isPlaying());
    host::Engine::step();
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNothingOfWhatPlays) {
    src->clip = half;
    src->loop = true;
    src->volume = 0.3f;
    src->Play();
    src->PlayOneShot(quarter);
    GameObject* copy = GameObject::Instantiate(obj);
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    // Compares pointers, so the copy must share the same clip object and not merely hold an equal
    // one.
    EXPECT_EQ(c->clip, half);
    EXPECT_TRUE(c->loop);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(c->records().empty());

    // A copy that plays on awake starts as soon as it is made.
    src->playOnAwake = true;
    // No step comes between the copy and the check: the start happens within Instantiate.
    auto* played = GameObject::Instantiate(obj)->GetComponent<AudioSource>();
    EXPECT_TRUE(played->isPlaying());
    EXPECT_EQ(played->records().size(), 1u);
}

TEST_F(AudioSourceTest, ADestroyedSourceIsCutAndTheOthersPlayOn) {
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    other->playOnAwake = false;
    host::Engine::step();
    src->clip = half;
    src->Play();
    other->clip = half;
    other->Play();
    // Shares ownership so that the records can be read after the object is destroyed, when the
    // plain src may no longer be used.
    auto kept = std::static_pointer_cast<AudioSource>(src->shared_from_this());
    GameObject::Destroy(obj);
    // 30 frames let the other source finish its half second; the destroyed one must show Stopped,
    // as it was cut before its clip ran out.
    host::Engine::runFrames(30);
    EXPECT_EQ(kept->records().back().end, End::Stopped);
    EXPECT_EQ(other->records().back().end, End::Finished);
}

TEST_F(AudioSourceTest, TheListenerPauseIsForgottenAtAFreshStart) {
    AudioListener::setPause(true);
    // The pause belongs to the listener class and not to a scene object, so without this reset it
    // would carry over and silence whatever runs next.
    host::Engine::reset();
    EXPECT_FALSE(AudioListener::pause());
}

}  // namespace
