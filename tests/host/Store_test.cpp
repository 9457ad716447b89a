/*
 * Checks the preference store from both ends: values go in and out through PlayerPrefs, while
 * host::Store opens the folder, tracks changes and writes prefs.json. Most tests follow one path:
 * change values, flush or save, open the folder again as a new launch would, then compare the
 * values, the exact file text and the log. The rest put damaged or blocked files in the folder and
 * check what is kept, dropped, moved aside or retried. Store and log are reached through static
 * calls, so the fixture gives each test a folder of its own and clears the log after the engine
 * has started.
 */
#include "host/Store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/LogCapture.h"
#include "platform/PlayerPrefs.h"
#include "support/Fixture.h"
#include "support/TextFiles.h"

using platform::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Lists names without their path, folders included. The order of directory_iterator is
// unspecified, so the names are sorted before tests compare them with a fixed list.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own data folder under /tmp; the engine itself starts with
// a memory-only store and the test opens the folder when it needs one.
class StoreTest : public EngineTest {
protected:
    // dir is set before the base SetUp because the settings() of StoreOnDiskTest reads it. The log
    // is cleared last, so lines from the engine's start cannot satisfy or spoil a check.
    void SetUp() override {
        char tmpl[] = "/tmp/tandrel-store-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        EngineTest::SetUp();
        host::LogCapture::clear();
    }
    // The engine is taken down while its folder still exists, and the error_code keeps a failed
    // removal from throwing.
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path prefs() const { return dir / "prefs.json"; }
    // Opens the folder again, as the next launch of the app does.
    void reopen() { host::Store::open(dir.string()); }

    fs::path dir;
};

// Setting a key replaces its value and its kind together. Reads do not convert: after
// SetFloat("k", 2.25f), GetInt("k") gives the default 0 and not 2.
TEST_F(StoreTest, AKeyHoldsOneKindAndOtherReadsGetTheDefault) {
    PlayerPrefs::SetInt("k", 7);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");

    PlayerPrefs::SetString("k", "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");

    PlayerPrefs::SetFloat("k", 2.25f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 2.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 0);

    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 3), 3);
    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));

    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

// Floats are expected to be compared by their bits, not with ==. A second NaN is no change
// although NaN != NaN, and -0.0 is a change although it equals 0.0.
TEST_F(StoreTest, OnlyRealChangesMakeTheStoreDirty) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PlayerPrefs::SetInt("i", 1);
    PlayerPrefs::SetFloat("f", 0.0f);
    PlayerPrefs::SetFloat("n", nan);
    PlayerPrefs::SetString("s", "x");
    // Gets the setup's own changes out of the way, so the first case starts from a clean store.
    host::Store::flushIfDirty();
    ASSERT_FALSE(host::Store::dirty());

    const struct {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the NaN case makes its
        // own NaN instead of using the local one.
        void (*change)();
        bool dirties;
    } cases[] = {
        {"same int", [] { PlayerPrefs::SetInt("i", 1); }, false},
        {"other int", [] { PlayerPrefs::SetInt("i", 2); }, true},
        {"same string", [] { PlayerPrefs::SetString("s", "x"); }, false},
        {"same float", [] { PlayerPrefs::SetFloat("f", 0.0f); }, false},
        {"NaN again", [] { PlayerPrefs::SetFloat("n", std::numeric_limits<float>::quiet_NaN()); }, false},
        {"negative zero", [] { PlayerPrefs::SetFloat("f", -0.0f); }, true},
        {"int 1 as float 1", [] { PlayerPrefs::SetFloat("i", 1.0f); }, true},
        {"new key", [] { PlayerPrefs::SetString("new", ""); }, true},
        {"delete absent", [] { PlayerPrefs::DeleteKey("absent"); }, false},
        {"delete present", [] { PlayerPrefs::DeleteKey("s"); }, true},
        {"reads", [] { (void)PlayerPrefs::GetInt("i"); (void)PlayerPrefs::HasKey("x"); }, false},
        {"delete all", [] { PlayerPrefs::DeleteAll(); }, true},
        {"delete all when empty", [] { PlayerPrefs::DeleteAll(); }, false},
    };
    // The cases run in order on one store and build on each other. "i" is 2 when it becomes the
    // float 1, and the last DeleteAll finds nothing because the one before it emptied the store.
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(host::Store::dirty(), c.dirties) << c.what;
        host::Store::flushIfDirty();
        // Stops at once if the flush left the store dirty, since the results of later cases would
        // then mean nothing.
        ASSERT_FALSE(host::Store::dirty()) << c.what;
    }
}

TEST_F(StoreTest, WritesTheDocumentedFormatAndReadsItBack) {
    reopen();
    EXPECT_EQ(host::Store::filePath(), prefs().string());
    EXPECT_FALSE(fs::exists(prefs()));  // a fresh install
    PlayerPrefs::SetInt("b", -3);
    PlayerPrefs::SetInt("a", 2147483647);
    PlayerPrefs::SetFloat("f", 0.1f);
    PlayerPrefs::SetFloat("z", -0.0f);
    PlayerPrefs::SetFloat("n", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetFloat("p", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("m", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetString("s", "quote \" slash \\ line\n");
    host::Store::flushIfDirty();

    // The sections have a fixed order and the keys are sorted, although "b" was set before "a".
    // JSON has no literal for NaN or the infinities, so they are written as strings. 0.1f appears
    // as 0.1, not as the longer decimal of its exact value.
    EXPECT_EQ(readFile(prefs()),
              R"({"ints":{"a":2147483647,"b":-3},"floats":{"f":0.1,"m":"-Infinity","n":"NaN","p":"Infinity","z":-0.0},)"
              R"("strings":{"s":"quote \" slash \\ line\n"}})");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"prefs.json"});  // no .tmp left behind

    // Empties the memory without saving, so what the reads below find must come from the file.
    // Opening also discards this unsaved change, which leaves the store clean.
    PlayerPrefs::DeleteAll();
    reopen();
    EXPECT_FALSE(host::Store::dirty());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), -3);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.1f);
    // -0.0 == 0.0 holds, so an equality check would miss a lost sign.
    EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("z")));
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("n")));
    EXPECT_EQ(PlayerPrefs::GetFloat("p"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetFloat("m"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetString("s"), "quote \" slash \\ line\n");
    EXPECT_FALSE(host::LogCapture::contains("PlayerPrefs"));
}

// Starts with the edges of the float range and fills up to 5000 values with random ones. The text
// form must bring back the same 32 bits, not merely a close number.
TEST_F(StoreTest, EveryFloatReadsBackWithItsBits) {
    std::vector<float> values = {
        std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),     std::numeric_limits<float>::epsilon(),
        1.0f / 3.0f,                              16777216.0f,
        3.4e38f,                                  1e-40f,
        123456.789f,
    };
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    while (values.size() < 5000) {
        // Random bit patterns spread over the exponents, tiny and huge values included, which a
        // uniform range of numbers would hardly reach. NaN and infinity are skipped here because
        // they are written as words.
        const float f = std::bit_cast<float>(std::uint32_t(rng()));
        if (std::isfinite(f)) values.push_back(f);
    }
    reopen();
    for (std::size_t i = 0; i < values.size(); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), values[i]);
    PlayerPrefs::Save();
    reopen();
    // The default is NaN, whose bits match none of the finite values, so a key lost on the way
    // fails the check too.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat("f" + std::to_string(i), NAN)),
                  std::bit_cast<std::uint32_t>(values[i]))
            << values[i];
}

TEST_F(StoreTest, UnusualKeysAndValuesSurvive) {
    // The length 10 is needed for the key with a NUL inside: without it the string would end at
    // the NUL, after three characters.
    const std::vector<std::string> keys = {"", "with space", "quo\"te", std::string("nul\0inside", 10), "ünï€ode",
                                           "tab\tnew\nline", "\x01"};
    reopen();
    // The value repeats the key, so the same odd bytes pass through the writing and reading of
    // values as well. The empty key, for example, holds "=0".
    for (std::size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetString(keys[i], keys[i] + "=" + std::to_string(i));
    PlayerPrefs::Save();
    reopen();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(PlayerPrefs::GetString(keys[i]), keys[i] + "=" + std::to_string(i)) << i;
}

// Keys and values are written exactly as the JSON library writes a string,
// whatever the bytes (every ASCII one, and text beyond ASCII).
TEST_F(StoreTest, TextIsWrittenAsTheJsonLibraryWritesIt) {
    std::string ascii;
    for (int c = 0; c < 128; ++c) ascii += char(c);
    // The reversed text gives each character other neighbours in the value than in the key, so an
    // escape that depended on what follows it would show.
    const std::string reversed(ascii.rbegin(), ascii.rend());
    const std::pair<std::string, std::string> cases[] = {
        {ascii, reversed},
        {"ünï€ode \x01\"", "tab\t\u00e9\x7f"},
        {"plain", "ünï€ode"},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(key, value);
        EXPECT_EQ(host::Store::toText(), R"({"ints":{},"floats":{},"strings":{)" + nlohmann::json(key).dump() + ":" +
                                             nlohmann::json(value).dump() + "}}");
        // The text must also load back through the store's own reader, since matching the
        // library's output proves only the writing side.
        ASSERT_TRUE(host::Store::loadFromText(host::Store::toText()));
        EXPECT_EQ(PlayerPrefs::GetString(key), value);
    }
}

TEST_F(StoreTest, TextThatIsNotUtf8IsSavedReplacedAndTheFileStaysReadable) {
    reopen();
    // The literal is split because a hex escape takes every hex digit that follows, so "\xffb"
    // would be read as one escape. The byte 0xFF occurs nowhere in valid UTF-8.
    PlayerPrefs::SetString("bad", "a\xff" "b");
    PlayerPrefs::SetInt("good", 5);
    PlayerPrefs::Save();
    EXPECT_TRUE(host::LogCapture::contains("not UTF-8"));
    reopen();
    // EF BF BD is the replacement character U+FFFD in UTF-8. It stands for the one bad byte, and
    // the letters on both sides stay.
    EXPECT_EQ(PlayerPrefs::GetString("bad"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
}

// What a launch does with a file it cannot read: keep it aside, log, start empty.
TEST_F(StoreTest, UnreadableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    const char* texts[] = {
        "",
        "{",
        "not json",
        "[]",
        "42",
        "\"ints\"",
        "null",
        R"({"ints":{"a":1})",
        R"({"ints":{"a":1}}x)",
        "\xff\xfe{}",
        R"({"strings":{"s":"\ud800"}})",
    };
    // Valid JSON with 200 nested arrays in a section the store does not use. It is rejected as a
    // whole file, unlike a deeply nested entry inside a known section.
    const std::string deep = "{\"extra\":" + std::string(200, '[') + std::string(200, ']') + "}";
    // The name of the copy ends in the start time from the default settings, so the test can tell
    // it in advance.
    const std::string aside = "prefs.json.corrupt-" + std::to_string(host::Settings{}.startUtcMillis);
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    all.push_back(deep);  // nested too deeply to be ours
    for (const std::string& text : all) {
        SCOPED_TRACE(text);
        writeFile(prefs(), text);
        // An entry in memory must not outlive opening a file that cannot be parsed. The check for
        // "a" does the same for the two texts that break only after a complete entry: nothing read
        // before the error may stay.
        PlayerPrefs::SetInt("left over", 1);
        host::LogCapture::clear();
        reopen();
        EXPECT_FALSE(PlayerPrefs::HasKey("left over"));
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_FALSE(host::Store::dirty());
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{aside});
        EXPECT_EQ(readFile(dir / aside), text);
        EXPECT_TRUE(host::LogCapture::contains("unreadable")) << "no log line";

        // The next save starts a fresh file.
        PlayerPrefs::SetInt("x", 1);
        host::Store::flushIfDirty();
        EXPECT_EQ(readFile(prefs()), R"({"ints":{"x":1},"floats":{},"strings":{}})");
        // Both files go before the next round, because the folder listing is compared exactly and
        // a copy still there would make the next one take another name.
        fs::remove(dir / aside);
        fs::remove(prefs());
    }
}

// Five broken files in the same millisecond would all ask for one name, so later copies get a
// number. Three stay: -2, -3 and -4 hold the texts "broken 2" to "broken 4", and the two older
// ones are gone.
TEST_F(StoreTest, CopiesOfUnreadableFilesGetNamesOfTheirOwnAndOnlyTheNewestStay) {
    const std::string stem = "prefs.json.corrupt-" + std::to_string(host::Settings{}.startUtcMillis);
    for (int i = 0; i < 5; ++i) {
        writeFile(prefs(), "broken " + std::to_string(i));
        reopen();  // the clock has not moved: the same millisecond each time
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{stem + "-2", stem + "-3", stem + "-4"}));
    EXPECT_EQ(readFile(dir / (stem + "-4")), "broken 4");
    EXPECT_EQ(readFile(dir / (stem + "-2")), "broken 2");
}

// A read that fails says nothing about the content, so the file is neither moved aside nor
// overwritten. The store stays dirty and works from memory until a flush can read the file.
TEST_F(StoreTest, AFileThatCannotBeReadIsKeptAndReadAgainBeforeTheNextSave) {
    // A folder in its place cannot be read (as a file without read permission
    // or a failing disk); its content is not in doubt.
    fs::create_directory(prefs());
    reopen();
    EXPECT_TRUE(host::LogCapture::contains("could not read"));
    EXPECT_FALSE(host::LogCapture::contains("unreadable"));
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"prefs.json"});  // not moved aside

    PlayerPrefs::SetInt("b", 5);
    PlayerPrefs::SetInt("c", 3);
    // "d" is not in memory here, but the deletion has to be remembered: the file turns out to hold
    // "d" later, and it must not come back.
    PlayerPrefs::DeleteKey("d");
    host::Store::flushIfDirty();
    EXPECT_TRUE(fs::is_directory(prefs()));  // nothing was written over it
    EXPECT_TRUE(host::Store::dirty());

    // It reads again: its entries are kept under this launch's changes.
    fs::remove(prefs());
    writeFile(prefs(), R"({"ints":{"a":1,"b":2,"d":4},"floats":{},"strings":{"s":"kept"}})");
    // The flush reads the file first, puts this launch's changes over it and then writes. From
    // a=1, b=2, d=4 in the file, with b=5, c=3 and "d" deleted, come a=1, b=5, c=3, and the string
    // "s" is kept.
    host::Store::flushIfDirty();
    EXPECT_FALSE(host::Store::dirty());
    EXPECT_EQ(readFile(prefs()), R"({"ints":{"a":1,"b":5,"c":3},"floats":{},"strings":{"s":"kept"}})");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(StoreTest, BadEntriesAreDroppedAndTheRestKept) {
    // Each bad entry breaks one rule. "big" and "low" lie one step outside the 32-bit range, 1e300
    // fits a double but not a float, and 1e400 fits neither. The integer 3 is fine as a float, and
    // "1e400" in quotes is plain text.
    writeFile(prefs(), R"({
        "ints": {"ok": 1, "min": -2147483648, "max": 2147483647, "big": 2147483648, "low": -2147483649,
                 "huge": 123456789012345678901234567890, "str": "1", "frac": 1.5, "arr": [1], "obj": {"a": 1},
                 "yes": true, "nil": null},
        "floats": {"ok": 2.5, "int": 3, "exp": 1e-3, "nan": "NaN", "word": "abc", "tooBig": 1e300, "nil": null,
                   "arr": [[[]]], "over": 1e400},
        "strings": {"ok": "v", "num": 1, "obj": {}, "text": "1e400", "neg": -1E+400},
        "extra": {"k": 1},
        "more": [1, 2]
    })");
    reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("ok"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("int"), 3.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("exp"), 1e-3f);
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    // "ok" is in all three sections: the first one read keeps the key.
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    // A number out of range costs its entry only.
    EXPECT_EQ(PlayerPrefs::GetString("text"), "1e400");
    EXPECT_TRUE(host::LogCapture::contains("number 1e400 in prefs.json is out of range"));
    // "arr", "obj" and "nil" stand in two sections each and are bad in both, so neither copy may
    // leave a key behind.
    for (const char* dropped :
         {"big", "low", "huge", "str", "frac", "arr", "obj", "yes", "nil", "word", "tooBig", "num", "over", "neg"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(dropped)) << dropped;
        EXPECT_TRUE(host::LogCapture::contains(std::string("dropped entry \"") + dropped + "\"")) << dropped;
    }
    EXPECT_TRUE(host::LogCapture::contains("dropped duplicate entry \"ok\""));
    EXPECT_TRUE(fs::exists(prefs()));  // a readable file is not moved aside
    EXPECT_FALSE(host::Store::dirty());
}

// However deep an entry's value nests, it costs that entry only: its neighbours
// and the other sections read, and the file stays where it is.
TEST_F(StoreTest, AnEntryNestedDeeplyIsDroppedAlone) {
    std::string objects;
    // Opens 10000 objects, each the value of "a" in the one before. The line below puts the number
    // 1 in the middle and closes them all.
    for (int i = 0; i < 10000; ++i) objects += "{\"a\":";
    objects += "1" + std::string(10000, '}');
    const struct {
        const char* section;
        const char* before;  // the entries on either side, of the section's kind
        const char* after;
        std::string value;
    } cases[] = {
        {"ints", "3", "4", std::string(10000, '[') + std::string(10000, ']')},
        {"floats", "3.5", "4.5", "[" + std::string(5000, '[') + "1.5" + std::string(5000, ']') + ",2]"},
        {"strings", "\"x\"", "\"y\"", objects},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string section = std::string("\"") + c.section + "\":{\"before\":" + c.before +
                                    ",\"deep\":" + c.value + ",\"after\":" + c.after + "}";
        // The section under test is appended to a text that already has one of that name, so the
        // file holds it twice. The checks below expect entries from both: "a" from the first
        // "ints", for example, and "before" and "after" from the second.
        writeFile(prefs(), R"({"ints":{"a":1},"floats":{"f":0.5},"strings":{"s":"kept"},)" + section + "}");
        host::LogCapture::clear();
        reopen();
        EXPECT_FALSE(PlayerPrefs::HasKey("deep"));
        EXPECT_TRUE(host::LogCapture::contains(std::string("dropped entry \"deep\" in \"") + c.section + "\""));
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
        EXPECT_TRUE(PlayerPrefs::HasKey("before"));
        // The entry after the deep one matters most: it is found only if reading resumes exactly
        // where the nested value ends.
        EXPECT_TRUE(PlayerPrefs::HasKey("after"));
        EXPECT_FALSE(host::LogCapture::contains("unreadable"));
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{"prefs.json"});
    }
}

// An array for "ints" and a number for "floats" cost those sections alone. Each is logged by name,
// and "strings" still loads.
TEST_F(StoreTest, ASectionOfTheWrongTypeIsDroppedAlone) {
    writeFile(prefs(), R"({"ints":[1,2],"floats":7,"strings":{"s":"kept"}})");
    reopen();
    EXPECT_EQ(PlayerPrefs::GetString("s"), "kept");
    EXPECT_TRUE(host::LogCapture::contains("section \"ints\""));
    EXPECT_TRUE(host::LogCapture::contains("section \"floats\""));
}

// New text goes to prefs.json.tmp first, so a write that fails there leaves prefs.json as it was.
// The store stays dirty, which is what makes the next flush try again.
TEST_F(StoreTest, AFailedWriteKeepsTheStoreDirtyAndTheOldFile) {
    reopen();
    PlayerPrefs::SetInt("v", 1);
    host::Store::flushIfDirty();
    const std::string before = readFile(prefs());

    // A folder where the temporary file goes makes the write fail, even as root.
    fs::create_directory(dir / "prefs.json.tmp");
    PlayerPrefs::SetInt("v", 2);
    host::Store::flushIfDirty();
    EXPECT_TRUE(host::Store::dirty());
    EXPECT_EQ(readFile(prefs()), before);
    EXPECT_EQ(host::LogCapture::count("could not save"), 1u);
    host::Store::flushIfDirty();  // retried each frame, logged once
    EXPECT_EQ(host::LogCapture::count("could not save"), 1u);

    // With the way free again, the flush writes the pending 2 although nothing was set since, so
    // the failed attempts lost no change.
    fs::remove(dir / "prefs.json.tmp");
    host::Store::flushIfDirty();
    EXPECT_FALSE(host::Store::dirty());
    reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("v"), 2);
}

TEST_F(StoreTest, AMissingDataFolderIsCreatedOnTheFirstSave) {
    // Neither "nested" nor "data" exists at this point. Opening accepts that, and the flush has to
    // create both levels before it can write.
    host::Store::open((dir / "nested" / "data").string());
    PlayerPrefs::SetString("s", "v");
    host::Store::flushIfDirty();
    EXPECT_EQ(readFile(dir / "nested" / "data" / "prefs.json"), R"({"ints":{},"floats":{},"strings":{"s":"v"}})");
}

// With an empty folder name there is no file to write, yet a flush still marks the store clean.
// The value stays readable, and the test's own folder must stay empty.
TEST_F(StoreTest, WithoutAFolderTheStoreLivesInMemory) {
    host::Store::open("");
    EXPECT_EQ(host::Store::filePath(), "");
    PlayerPrefs::SetInt("i", 1);
    EXPECT_TRUE(host::Store::dirty());
    host::Store::flushIfDirty();
    EXPECT_FALSE(host::Store::dirty());
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 1);
    EXPECT_TRUE(filesIn(dir).empty());
}

// The engine opens the store of its data folder and saves it at the end of a frame.
class StoreOnDiskTest : public StoreTest {
protected:
    // With dataDir set, the engine opens this folder itself, so the test below has no need of
    // reopen().
    host::Settings settings() override {
        host::Settings s;
        s.dataDir = dir.string();
        return s;
    }
};

TEST_F(StoreOnDiskTest, TheEngineLoadsAtResetAndSavesAtTheEndOfAFrame) {
    PlayerPrefs::SetInt("coins", 40);
    // Setting a value changes memory only; the file appears once a frame has ended.
    EXPECT_FALSE(fs::exists(prefs()));
    host::Engine::step();
    // The frame may hand its snapshot to the writer thread, so the test waits for that write
    // before it reads the file.
    host::Store::waitUntilWritten();
    EXPECT_EQ(readFile(prefs()), R"({"ints":{"coins":40},"floats":{},"strings":{}})");
    host::Engine::reset(settings());
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 40);
}

}  // namespace
