/*
 * Exercises the named clip registry: adding, exact lookup, refusal of unusable lengths and
 * clearing by an engine reset. A refusal shows both in the returned pointer and in the captured
 * log, so the log is cleared before each call whose message is checked.
 */
#include "platform/world/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "support/Fixture.h"

namespace {

using platform::AudioClip;
using platform::AudioClips;

class AudioClipsTest : public EngineTest {};

TEST_F(AudioClipsTest, ClipsAreFoundByNameAndASecondOfOneNameKeepsTheFirst) {
    auto jump = AudioClips::add("jump", 0.4f);
    ASSERT_NE(jump, nullptr);
    AudioClips::add("death", 1.2f);
    EXPECT_EQ(AudioClips::find("jump"), jump);
    EXPECT_FLOAT_EQ(AudioClips::find("death")->length, 1.2f);
    EXPECT_EQ(AudioClips::find("Jump"), nullptr);  // names are exact

    host::LogCapture::clear();
    // A duplicate add hands back the stored clip, so the 9.0 length is dropped and 0.4 stays.
    EXPECT_EQ(AudioClips::add("jump", 9.0f), jump);
    EXPECT_FLOAT_EQ(AudioClips::find("jump")->length, 0.4f);
    EXPECT_TRUE(host::LogCapture::contains("'jump' exists already"));
    ASSERT_EQ(AudioClips::all().size(), 2u);
    EXPECT_EQ(AudioClips::all()[0]->name, "jump");
}

TEST_F(AudioClipsTest, ALengthThatIsNoDurationIsRefused) {
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        host::LogCapture::clear();
        EXPECT_EQ(AudioClips::add("bad", bad), nullptr);
        EXPECT_TRUE(host::LogCapture::contains("clip 'bad' refused"));
    }
    EXPECT_EQ(AudioClips::find("bad"), nullptr);
    // Where add returns null, make still returns a clip and sets the unusable length to 0, for -3
    // and NaN alike.
    EXPECT_FLOAT_EQ(AudioClip::make("loose", -3)->length, 0);
    EXPECT_FLOAT_EQ(AudioClip::make("loose", std::nanf(""))->length, 0);
}

TEST_F(AudioClipsTest, AFreshStartForgetsTheClips) {
    AudioClips::add("jump", 0.4f);
    host::Engine::reset();
    EXPECT_EQ(AudioClips::find("jump"), nullptr);
    EXPECT_TRUE(AudioClips::all().empty());
}

}  // namespace
