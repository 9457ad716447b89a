/*
 * Checks how the audio manager and the single-object audio player start, gate and stop sounds,
 * using engine sources that keep a record of what they started. A test asks for a sound, moves the
 * clock on by frames of 1/60 s, then reads the source's records, playing state or time. The
 * manager's one-shots start on a later frame, so a step has to come between asking and checking,
 * while its tracks and the player's direct calls act inside the call. The stored music setting is
 * consulted when a sound is asked for, not when it is heard.
 */
#include "game/core/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/PlayerPrefsUtil.h"
#include "game/core/audio/AudioPlayer.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Time.h"
#include "platform/world/AudioListener.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::PlayerPrefsUtil;
using platform::AudioClip;
using platform::AudioSource;
using platform::GameObject;
using End = AudioSource::Record::End;
using Kind = AudioSource::Record::Kind;

AudioSource* addSource(GameObject* parent, const char* name) {
    auto* s = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    // Off, so that the records hold only what the code under test starts.
    s->playOnAwake = false;
    return s;
}

// What a source started, as "clip@volumeScale" (one-shots) or "clip" (plays).
std::vector<std::string> started(const AudioSource* s) {
    std::vector<std::string> out;
    for (auto& r : s->records().entries())
        out.push_back(r.kind == Kind::OneShot ? r.clip + "@" + std::to_string(r.volumeScale).substr(0, 3) : r.clip);
    return out;
}
using Lines = std::vector<std::string>;

// A manager with one source for music and one for effects, each on its own child object, and clip
// lists with deliberate traps. The sources and lists are filled in before the first step, so the
// manager is complete when the scene starts running.
class AudioManagerTest : public EngineTest {
protected:
    // AudioManager { AudioManager } > Music { source }, Sound { source }.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* obj = GameObject::Create("AudioManager");
        am = obj->AddComponent<AudioManager>();
        music = addSource(obj, "Music");
        sound = addSource(obj, "Sound");
        am->musicSource = music->handle<AudioSource>();
        am->soundSource = sound->handle<AudioSource>();
        // Two clips share the name "music_menu", 20 s and 5 s long, so a test can tell which one a
        // lookup by name picks.
        am->musics = {menu, AudioClip::make("music_battle", 30), AudioClip::make("music_menu", 5)};
        // The empty first entry makes every lookup by name pass over a null clip, and
        // "button_click" appears twice, at 0.2 s and 9 s.
        am->soundsFX = {nullptr, click, AudioClip::make("OpenChest", 1.5f), AudioClip::make("button_click", 9)};
        host::Engine::step();
    }
    std::shared_ptr<AudioClip> menu = AudioClip::make("music_menu", 20);
    std::shared_ptr<AudioClip> click = AudioClip::make("button_click", 0.2f);
    AudioManager* am = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(AudioManagerTest, ATrackPlaysFromItsStartAndCutsTheEffectPlayingNow) {
    am->PlayOneShot("OpenChest", 0.7f, 0);
    host::Engine::step();
    ASSERT_TRUE(sound->isPlaying());

    am->Play("music_menu", true);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(sound->records().back().end, End::Stopped);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip, menu);  // the first clip of that name
    EXPECT_TRUE(music->loop);

    // Half a second of play, so that a time of 0 after the next call proves a restart.
    host::Engine::runFrames(30);
    am->Play("music_menu", true);  // the same track starts over
    EXPECT_FLOAT_EQ(music->time(), 0);
    am->Play("music_battle", false);
    // Three starts are recorded, so asking for the track already playing is not ignored.
    EXPECT_EQ(started(music), (Lines{"music_menu", "music_menu", "music_battle"}));
    EXPECT_FALSE(music->loop);

    am->Play("no_such_track", true);  // plays nothing, stops nothing
    EXPECT_EQ(music->clip->name, "music_battle");
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, StopEndsTheMusicOnlyAndEffectsOverlap) {
    am->Play("music_menu", true);
    am->PlayOneShot("button_click", 1, 0);
    am->PlayOneShot("OpenChest", 0.7f, 0);
    host::Engine::step();
    EXPECT_EQ(sound->oneShotCount(), 2);
    am->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(sound->oneShotCount(), 2);
    EXPECT_EQ(started(sound), (Lines{"button_click@1.0", "OpenChest@0.7"}));
    EXPECT_FLOAT_EQ(sound->records().front().volume, 1);
    EXPECT_EQ(sound->records().front().clip, "button_click");
    host::Engine::runFrames(12);  // the click's 0.2 s
    // The effect left over is OpenChest, which lasts 1.5 s.
    EXPECT_EQ(sound->oneShotCount(), 1);
}

TEST_F(AudioManagerTest, AOneShotWaitsItsDelayOfGameTimeAndAtLeastAFrame) {
    am->PlayOneShot("button_click", 1, 0);
    am->PlayOneShot(click, 0.5f, 0.5f);
    // A negative delay behaves like 0: this one starts on the next frame together with the first
    // request.
    am->PlayOneShot(click, 1, -1);
    EXPECT_TRUE(sound->records().empty());  // never inside the call
    host::Engine::step();
    EXPECT_EQ(started(sound), (Lines{"button_click@1.0", "button_click@1.0"}));
    // One frame has passed since the requests, so the moment of asking is one frame back.
    const double asked = platform::Time::time() - 1.0 / 60;
    // With the step before, 29 frames have passed, about 0.483 s, which is still short of the 0.5
    // s delay. The 30th frame reaches it.
    host::Engine::runFrames(28);
    EXPECT_EQ(sound->records().size(), 2u);
    host::Engine::step();
    ASSERT_EQ(sound->records().size(), 3u);
    EXPECT_FLOAT_EQ(sound->records().back().volumeScale, 0.5f);
    EXPECT_NEAR(platform::Time::time() - asked, 0.5, 1e-4);

    // A delay is game time: it stands still at time scale 0.
    am->PlayOneShot(click, 1, 0.1f);
    platform::Time::setTimeScale(0);
    host::Engine::runFrames(60);
    EXPECT_EQ(sound->records().size(), 3u);
    platform::Time::setTimeScale(1);
    // 0.1 s is six frames. The 60 frames at scale 0 counted for nothing, so the whole delay is
    // still to run.
    host::Engine::runFrames(6);
    EXPECT_EQ(sound->records().size(), 4u);
}

TEST_F(AudioManagerTest, TheMusicSettingGatesEveryStartAndAnyValueButZeroIsOn) {
    struct Case {
        int setting;
        bool heard;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(c.setting);
        // Sounds left from the case before would spoil the playing checks below, so both sources
        // are silenced first.
        music->Stop();
        sound->Stop();
        // Records outlast a stop and add up over the cases, so only the difference in totals is
        // compared.
        const auto before = music->records().total() + sound->records().total();
        PlayerPrefsUtil::MusicSetting(c.setting);
        am->Play("music_menu", true);
        am->PlayOneShot("button_click", 1, 0);
        am->PlayOneShot(click, 1, 0);
        host::Engine::step();
        EXPECT_EQ(music->isPlaying(), c.heard);
        EXPECT_EQ(sound->oneShotCount(), c.heard ? 2 : 0);
        // Three starts are one track and two one-shots, one asked for by name and one by clip.
        EXPECT_EQ(music->records().total() + sound->records().total() - before, c.heard ? 3u : 0u);
    }
}

TEST_F(AudioManagerTest, TheSettingIsReadWhenTheOneShotIsAskedFor) {
    am->PlayOneShot("button_click", 1, 0.25f);
    PlayerPrefsUtil::MusicSetting(0);  // switched off while it waits
    am->PlayOneShot("OpenChest", 0.7f, 0);
    // 20 frames cover the 0.25 s wait, which is 15 frames. The waiting click is heard although the
    // setting is now 0, while OpenChest, asked for after the switch, never starts.
    host::Engine::runFrames(20);
    EXPECT_EQ(started(sound), (Lines{"button_click@1.0"}));

    // Switching off neither stops a track nor an effect already playing.
    PlayerPrefsUtil::MusicSetting(1);
    am->Play("music_battle", true);
    am->PlayOneShot("OpenChest", 0.7f, 0);
    host::Engine::step();
    PlayerPrefsUtil::MusicSetting(0);
    host::Engine::step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(sound->oneShotCount(), 1);
}

TEST_F(AudioManagerTest, ADelayedOneShotOfAManagerThatIsGoneIsDropped) {
    // This source is not a child of the manager, so it outlives it. Its empty records then show
    // that the requests were dropped, not that the source went away with them.
    auto* outside = addSource(nullptr, "Outside");
    host::Engine::step();
    am->soundSource = outside->handle<AudioSource>();
    am->PlayOneShot("button_click", 1, 0.5f);
    am->PlayOneShot(click, 1, 0);
    GameObject::Destroy(&am->gameObject());
    host::Engine::runFrames(60);
    EXPECT_TRUE(outside->records().empty());

    // Only the sound source gone: the effect is logged and dropped.
    host::Engine::reset();
    auto* m = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    auto* s = addSource(nullptr, "Sound");
    m->soundSource = s->handle<AudioSource>();
    m->soundsFX = {click};
    host::Engine::step();
    m->PlayOneShot("button_click", 1, 0);
    // The source goes after the request but before its start, so the check for a missing source
    // has to happen at the start. The log is cleared afterwards to catch only that message.
    GameObject::Destroy(&s->gameObject());
    host::LogCapture::clear();
    host::Engine::runFrames(2);
    EXPECT_TRUE(host::LogCapture::contains("no sound source to play 'button_click' on"));
    m->Play("music_menu", true);  // no music source and no track: nothing, no crash
}

TEST_F(AudioManagerTest, PauseAndResumeHoldEverySoundOfTheApplication) {
    am->Play("music_menu", true);
    host::Engine::runFrames(6);
    am->PauseAudio();
    EXPECT_TRUE(platform::AudioListener::pause());
    // A second of paused frames adds nothing to the track's time: it stays at the 0.1 s of the
    // first six frames and reaches 0.2 s after six more.
    host::Engine::runFrames(60);
    EXPECT_NEAR(music->time(), 0.1, 1e-4);
    am->ResumeAudio();
    host::Engine::runFrames(6);
    EXPECT_NEAR(music->time(), 0.2, 1e-4);
}

TEST_F(AudioManagerTest, TheManagerIsTheSceneSingleton) {
    EXPECT_EQ(AudioManager::Instance(), am);
    GameObject* copy = GameObject::Instantiate(&am->gameObject());
    auto* second = copy->GetComponent<AudioManager>();
    EXPECT_EQ(AudioManager::Instance(), second);  // the last one created wins
    // The copy plays on its own sources, not the original's.
    ASSERT_NE(second->musicSource.get(), nullptr);
    // Instantiating redirects references inside the copied tree, so the copy's music source is its
    // own child.
    EXPECT_NE(second->musicSource.get(), music);
    EXPECT_EQ(second->musicSource->gameObject().parent(), copy);
    EXPECT_EQ(second->musics.size(), 3u);
}

// An object with its own source and an AudioPlayer.
class AudioPlayerTest : public EngineTest {
protected:
    // Builds an object with a source and a player, and keeps the source in src. The player acts on
    // its fields at creation, so call this before the scene's first step, and again after an
    // engine reset, before src is read.
    AudioPlayer* make(bool playOnAwake, bool oneShot, bool loop = false, float volume = 1) {
        GameObject* obj = GameObject::Create("Fan");
        src = obj->AddComponent<AudioSource>();
        src->playOnAwake = false;
        auto* p = obj->AddComponent<AudioPlayer>();
        p->playOnAwake = playOnAwake;
        p->playOneShot = oneShot;
        p->isLoop = loop;
        p->volume = volume;
        p->audioClip = clip;
        return p;
    }
    std::shared_ptr<AudioClip> clip = AudioClip::make("running", 2);
    AudioSource* src = nullptr;
};

TEST_F(AudioPlayerTest, AtCreationItPlaysItsClipOrItsOneShot) {
    make(true, false, true, 0.6f);
    host::Engine::step();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip, clip);
    EXPECT_TRUE(src->loop);
    // A clip played takes its volume from the source, a one-shot from its own scale, so the two
    // kinds are checked on different record fields.
    EXPECT_FLOAT_EQ(src->records().back().volume, 0.6f);
    EXPECT_EQ(src->records().back().kind, Kind::Play);

    host::Engine::reset();
    make(true, true, false, 0.4f);
    host::Engine::step();
    ASSERT_EQ(src->records().size(), 1u);
    EXPECT_EQ(src->records().back().kind, Kind::OneShot);
    EXPECT_FLOAT_EQ(src->records().back().volumeScale, 0.4f);

    host::Engine::reset();
    make(false, false);
    host::Engine::step();
    EXPECT_TRUE(src->records().empty());
}

TEST_F(AudioPlayerTest, PlayAndPlayOneShotEachServeTheirKindAndTheSettingGatesBoth) {
    auto* loopPlayer = make(false, false, true);
    host::Engine::step();
    loopPlayer->PlayOneShot(1);  // not a one-shot player
    EXPECT_TRUE(src->records().empty());
    PlayerPrefsUtil::MusicSetting(0);
    loopPlayer->Play();
    EXPECT_TRUE(src->records().empty());
    PlayerPrefsUtil::MusicSetting(2);
    loopPlayer->Play();
    EXPECT_TRUE(src->isPlaying());
    // The new volume goes to the source, where it is heard at once, and to the player's own field.
    loopPlayer->AdjustVolume(0.25f);
    EXPECT_FLOAT_EQ(src->volume, 0.25f);
    EXPECT_FLOAT_EQ(loopPlayer->volume, 0.25f);
    loopPlayer->Stop();
    EXPECT_FALSE(src->isPlaying());

    host::Engine::reset();
    auto* shot = make(false, true);
    host::Engine::step();
    shot->Play();  // a one-shot player does not play its clip
    EXPECT_TRUE(src->records().empty());
    shot->PlayOneShot(0.9f);
    shot->PlayOneShot(0.3f);
    // No step is needed here: unlike the manager's, the player's one-shots start inside the call,
    // and they overlap.
    EXPECT_EQ(src->oneShotCount(), 2);
    EXPECT_FLOAT_EQ(src->records().back().volumeScale, 0.3f);
    PlayerPrefsUtil::MusicSetting(0);
    shot->PlayOneShot(1);
    EXPECT_EQ(src->records().size(), 2u);

    // With the setting at 0 nothing starts at creation either.
    host::Engine::reset();
    // Set before the player is created, because that is when it reads the setting.
    PlayerPrefsUtil::MusicSetting(0);
    make(true, true);
    host::Engine::step();
    EXPECT_TRUE(src->records().empty());
}

TEST_F(AudioPlayerTest, WithoutASourceItLogsAndDoesNothing) {
    auto* p = GameObject::Create("Mute")->AddComponent<AudioPlayer>();
    p->audioClip = clip;
    host::LogCapture::clear();
    host::Engine::step();
    EXPECT_TRUE(host::LogCapture::contains("'Mute' has no audio source"));
    // Each call has to get by without a source; reaching the end of the test is the check.
    p->Play();
    p->Stop();
    p->AdjustVolume(0.5f);
}

}  // namespace
