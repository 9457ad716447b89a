// The store's writer thread: frames hand their snapshots off and never wait on
// the disk; Save, pause and quit write at once, in order with the snapshots.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/Store.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"
#include "support/TextFiles.h"

using platform::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

std::string withInt(const std::string& key, int v) {
    return R"({"ints":{")" + key + "\":" + std::to_string(v) + R"(},"floats":{},"strings":{}})";
}

class StoreWriterTest : public EngineTest {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tandrel-writer-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        EngineTest::SetUp();
        host::LogCapture::clear();
    }
    void TearDown() override {
        host::Store::holdWriter(false);
        EngineTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    host::Settings settings() override {
        host::Settings s;
        s.dataDir = dir.string();
        return s;
    }
    fs::path prefs() const { return dir / "prefs.json"; }
    std::string onDisk() {
        host::Store::waitUntilWritten();
        return readFile(prefs());
    }

    fs::path dir;
};

TEST_F(StoreWriterTest, AFrameHandsItsSnapshotOffAndWaitingSnapshotsGiveWayToTheNewest) {
    host::Store::holdWriter(true);
    for (int v = 1; v <= 3; ++v) {
        PlayerPrefs::SetInt("coins", v);
        host::Engine::step();  // returns with the writer held: the frame did not write
        EXPECT_FALSE(host::Store::dirty());
    }
    EXPECT_FALSE(fs::exists(prefs()));
    EXPECT_EQ(host::Store::writes().immediate, 0u);

    host::Store::holdWriter(false);
    EXPECT_EQ(onDisk(), withInt("coins", 3));
    EXPECT_EQ(host::Store::writes().background, 1u);  // one write for three frames
    EXPECT_EQ(host::Store::writes().immediate, 0u);

    // A frame that changed nothing hands nothing off.
    host::Engine::runFrames(3);
    host::Store::waitUntilWritten();
    EXPECT_EQ(host::Store::writes().background, 1u);
}

// What writes at once lands at once, and no older snapshot still waiting for
// the writer lands after it.
TEST_F(StoreWriterTest, SavePauseAndQuitWriteAtOnceAfterTheSnapshotsBefore) {
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"Save", [] { PlayerPrefs::Save(); }},
        {"pause", [] { host::Engine::background(5); }},
        {"quit", [] { host::Engine::quit(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::Engine::reset(settings());
        host::Store::holdWriter(true);
        PlayerPrefs::SetInt("v", 1);
        host::Engine::step();  // its snapshot waits for the held writer
        PlayerPrefs::SetInt("v", 2);
        c.write();
        EXPECT_EQ(readFile(prefs()), withInt("v", 2));  // no wait needed
        EXPECT_EQ(host::Store::writes().immediate, 1u);

        host::Store::holdWriter(false);
        EXPECT_EQ(onDisk(), withInt("v", 2));
        EXPECT_EQ(host::Store::writes().background, 0u);
    }
}

// A killed process runs no quit hook: the next launch finds what every frame
// before the kill handed off, and loses only what changed after the last frame.
TEST_F(StoreWriterTest, AKillLosesOnlyWhatChangedAfterTheLastFrame) {
    for (int v = 1; v <= 20; ++v) {
        PlayerPrefs::SetInt("frame", v);
        host::Engine::step();
    }
    PlayerPrefs::SetInt("late", 1);
    host::Engine::reset(settings());  // the kill and the next launch
    EXPECT_EQ(PlayerPrefs::GetInt("frame"), 20);
    EXPECT_FALSE(PlayerPrefs::HasKey("late"));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(host::LogCapture::contains("PlayerPrefs"));
}

TEST_F(StoreWriterTest, AFailedWriteInTheBackgroundKeepsTheOldFileAndIsRetried) {
    PlayerPrefs::SetInt("v", 1);
    host::Engine::step();
    const std::string before = onDisk();

    // A folder where the temporary file goes makes the write fail, even as root.
    fs::create_directory(dir / "prefs.json.tmp");
    PlayerPrefs::SetInt("v", 2);
    host::Engine::step();
    EXPECT_EQ(onDisk(), before);
    EXPECT_TRUE(host::Store::dirty());
    host::Engine::runFrames(3);  // each frame tries again, logged once
    host::Store::waitUntilWritten();
    EXPECT_EQ(host::LogCapture::count("could not save"), 1u);
    EXPECT_EQ(readFile(prefs()), before);

    fs::remove(dir / "prefs.json.tmp");
    host::Engine::step();
    EXPECT_EQ(onDisk(), withInt("v", 2));
    EXPECT_FALSE(host::Store::dirty());
    EXPECT_TRUE(host::LogCapture::contains("saved " + prefs().string() + " again"));
}

// Frames, saves and a reader of the file at once: whatever the reader finds is
// a whole file, and the last one holds the last change.
TEST_F(StoreWriterTest, TheFileIsNeverTornWhileFramesAndSavesWrite) {
    constexpr int kFrames = 400;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            std::error_code ec;
            if (!fs::exists(prefs(), ec)) continue;
            const std::string text = readFile(prefs());
            if (!nlohmann::json::accept(text)) torn.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int i = 1; i <= kFrames; ++i) {
        PlayerPrefs::SetInt("frame", i);
        PlayerPrefs::SetString("text " + std::to_string(i % 7), std::string(std::size_t(i), 'x'));
        if (i % 50 == 0) PlayerPrefs::Save();
        host::Engine::step();
    }
    host::Store::waitUntilWritten();
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    const std::string last = readFile(prefs());
    host::Engine::reset(settings());
    EXPECT_EQ(host::Store::toText(), last);
    EXPECT_EQ(PlayerPrefs::GetInt("frame"), kFrames);
}

}  // namespace
