/*
 * Checks how placement lines become records with ordered id ladders, how records get their
 * identifiers, and how display rules are copied and read from JSON. The line tests feed text into
 * a map of records and compare a plain snapshot of it, so contents and order are checked without
 * comparing pointers. Pointer identity is tested separately, where sharing or keeping a record
 * matters. The identifier tests depend on process-wide state and a controlled clock, so they run
 * on the engine fixture, while the others need no engine.
 */
#include "ads/orchestration/AdPlacement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Host.h"
#include "platform/ProcessState.h"
#include "support/Fixture.h"

namespace davazi::sdk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plain value copy of a record's ladder, so that expected results can be written as literals and
// compared whole.
struct Ladder {
    std::int32_t idxHighPriority;
    std::vector<std::string> ids;
    // Compares the index and then the ids in order, so the same ids in another order count as
    // different.
    bool operator==(const Ladder&) const = default;
};
using Records = std::map<std::string, Ladder>;

// Lets GoogleTest print a readable ladder when a comparison fails, for example {1: id-0001
// id-0002}.
std::ostream& operator<<(std::ostream& os, const Ladder& l) {
    os << "{" << l.idxHighPriority << ":";
    for (const auto& id : l.ids) os << " " << id;
    return os << "}";
}

// Works for every record kind, since it needs only the placement name and the ladder. It also
// checks that each record carries the name it is stored under.
template <typename T>
Records snapshot(const std::map<std::string, std::shared_ptr<T>>& dic) {
    Records out;
    for (const auto& [name, rec] : dic) {
        EXPECT_NE(rec, nullptr) << name;
        // EXPECT_NE reports a null record but does not stop, so it has to be skipped before it is
        // dereferenced.
        if (!rec) continue;
        EXPECT_EQ(rec->placement, name);
        Ladder l{rec->adECPM.idxHighPriority, {}};
        for (const auto& item : rec->adECPM.list) l.ids.push_back(item->adsId);
        out[name] = l;
    }
    return out;
}

// The lines are applied one after another to the same map, and expected is the state after the
// last one.
struct LineCase {
    const char* what;
    std::vector<std::string> lines;
    Records expected;
};

class AdPlacementLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(AdPlacementLineTable, BuildsRecords) {
    const LineCase& c = GetParam();
    // Each case starts from an empty map, so records can come only from its own lines.
    std::map<std::string, std::shared_ptr<AdPlacementFull>> dic;
    for (const auto& line : c.lines) AdPlacementLines::addAdPlacement(dic, line);
    EXPECT_EQ(snapshot(dic), c.expected) << c.what;
}

// A line has exactly three comma-separated parts: names, index and ids, with semicolons inside the
// first and last. Names need at least 3 characters, ids at least 4, and the whole ids part at
// least 6. As an example of merging, ids 0001 and 0002 with index 0, followed by a line with index
// 3 and ids 0003 and 0001, give 0001, 0002, 0003 and index 3. Tests are named by number because
// the descriptions contain spaces and commas, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Lines, AdPlacementLineTable,
    ::testing::Values(
        LineCase{"one name, one id", {"full_main,0,id-0001"}, {{"full_main", {0, {"id-0001"}}}}},
        LineCase{"several names share the ids, in order",
                 {"full_a;full_b,1,id-0001;id-0002"},
                 {{"full_a", {1, {"id-0001", "id-0002"}}}, {"full_b", {1, {"id-0001", "id-0002"}}}}},
        LineCase{"third part of 5 characters ignores valid names", {"full_main;full_b,0,abcde"}, {}},
        LineCase{"third part of exactly 6 characters is read", {"full_main,-1,abcdef"},
                 {{"full_main", {-1, {"abcdef"}}}}},
        LineCase{"ids of 3 characters or fewer are dropped", {"full_main,0,abc;id-0001;x;;wxyz"},
                 {{"full_main", {0, {"id-0001", "wxyz"}}}}},
        LineCase{"names of 1 or 2 characters skipped, 3 kept", {"a;fb;abc;full_x,2,id-0001"},
                 {{"abc", {2, {"id-0001"}}}, {"full_x", {2, {"id-0001"}}}}},
        LineCase{"a name of 2 characters beyond ASCII is still 2 characters", {"f\xC3\xA9;full_x,0,id-0001"},
                 {{"full_x", {0, {"id-0001"}}}}},
        LineCase{"empty name pieces dropped", {";;full_main;;,0,id-0001"}, {{"full_main", {0, {"id-0001"}}}}},
        LineCase{"two fields ignored", {"full_main,id-0001"}, {}},
        LineCase{"four fields ignored", {"full_main,0,id-0001,id-0002"}, {}},
        LineCase{"trailing comma makes four fields", {"full_main,0,id-0001,"}, {}},
        LineCase{"empty line ignored", {""}, {}},
        LineCase{"nothing is trimmed", {" full_main ,0, id-0001 "}, {{" full_main ", {0, {" id-0001 "}}}}},
        LineCase{"same line twice adds no duplicates",
                 {"full_main,1,id-0001;id-0002", "full_main,1,id-0001;id-0002"},
                 {{"full_main", {1, {"id-0001", "id-0002"}}}}},
        LineCase{"duplicate ids within one line kept once", {"full_main,0,id-0001;id-0001;id-0002"},
                 {{"full_main", {0, {"id-0001", "id-0002"}}}}},
        LineCase{"later line appends new ids and replaces the index",
                 {"full_main,0,id-0001;id-0002", "full_main,3,id-0003;id-0001"},
                 {{"full_main", {3, {"id-0001", "id-0002", "id-0003"}}}}},
        LineCase{"default line after configured lines only adds what is new",
                 {"full_a;full_default,1,id-0001", "full_default,-1,id-9999"},
                 {{"full_a", {1, {"id-0001"}}}, {"full_default", {-1, {"id-0001", "id-9999"}}}}},
        // An empty ladder is never stored: such a line creates no record ...
        LineCase{"ids part long enough but no id longer than 3 creates nothing", {"full_main,0,abc;def;gh"}, {}},
        // ... while a stored record still takes the line's index and keeps its ids.
        LineCase{"id-less line leaves stored records their ids",
                 {"full_main,0,id-0001", "full_main;full_new,2,abc;def"}, {{"full_main", {2, {"id-0001"}}}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return "case" + std::to_string(info.index); });

// The line parser is a template over the record type, so the banner and native kinds are tried
// here as well as the full kind used in the table.
TEST(AdPlacementLine, RecordsOfEveryKindAreBuilt) {
    std::map<std::string, std::shared_ptr<AdPlacementBanner>> banners;
    std::map<std::string, std::shared_ptr<AdPlacementNative>> natives;
    AdPlacementLines::addAdPlacement(banners, "bn_main;cl_main,0,id-0001");
    AdPlacementLines::addAdPlacement(natives, "nt_main,-1,id-0002;id-0003");
    EXPECT_EQ(snapshot(banners), (Records{{"bn_main", {0, {"id-0001"}}}, {"cl_main", {0, {"id-0001"}}}}));
    EXPECT_EQ(snapshot(natives), (Records{{"nt_main", {-1, {"id-0002", "id-0003"}}}}));
    // Each name has its own record, which later lines keep.
    auto first = banners.at("bn_main");
    // Names on one line get equal ladders but separate records, so state changed in one does not
    // show in the other.
    EXPECT_NE(first, banners.at("cl_main"));
    AdPlacementLines::addAdPlacement(banners, "bn_main,1,id-0004");
    // A later line updates the record in place. Code that already holds the pointer therefore sees
    // the new ids and index.
    EXPECT_EQ(banners.at("bn_main"), first);
    // Reading lines touches only the ladder's ids and priority index. The loading state and the
    // current position keep their starting values.
    EXPECT_FALSE(first->isLoading);
    EXPECT_FALSE(first->isloaded);
    EXPECT_EQ(first->countLoad, 0);
    EXPECT_EQ(first->adECPM.idxCurrEcpm, 0);
}

TEST(AdPlacementLine, BadIndexRaisesAndLeavesNoNewRecord) {
    // The whole text must be a decimal number: spaces, a fraction, an exponent, a hex prefix or a
    // lone sign are all refused.
    for (const char* idx : {"x", "", "1.0", " 1", "1 ", "0x1", "--1", "+", "-", "1e2"}) {
        SCOPED_TRACE(std::string("index \"") + idx + "\"");
        std::map<std::string, std::shared_ptr<AdPlacementFull>> dic;
        AdPlacementLines::addAdPlacement(dic, "full_old,1,id-0001");
        // The existing name stands between two new ones. If records were changed while the names
        // were being walked, full_new would exist or full_old would have gained ids by the time of
        // the error. The unchanged snapshot shows that a bad index leaves the map as it was.
        const std::string line = std::string("full_new;full_old;full_z,") + idx + ",id-0002;id-0003";
        EXPECT_THROW(AdPlacementLines::addAdPlacement(dic, line), std::invalid_argument);
        EXPECT_EQ(snapshot(dic), (Records{{"full_old", {1, {"id-0001"}}}}));
    }
}

TEST(AdPlacementLine, IndexOutside32BitsRaises) {
    std::map<std::string, std::shared_ptr<AdPlacementFull>> dic;
    // The first two values are one past each end of the 32-bit range. The third does not fit in 64
    // bits either and must raise the same error, not count as malformed.
    EXPECT_THROW(AdPlacementLines::addAdPlacement(dic, "full_main,2147483648,id-0001"), std::out_of_range);
    EXPECT_THROW(AdPlacementLines::addAdPlacement(dic, "full_main,-2147483649,id-0001"), std::out_of_range);
    EXPECT_THROW(AdPlacementLines::addAdPlacement(dic, "full_main,99999999999999999999999,id-0001"),
                 std::out_of_range);
    EXPECT_THAT(dic, IsEmpty());
}

TEST(AdPlacementLine, BadIndexIsNotReadWithoutAnAcceptedName) {
    std::map<std::string, std::shared_ptr<AdPlacementFull>> dic;
    // The index is parsed only once the line is otherwise usable. Here both names are too short,
    // then the ids part has 5 characters, then a trailing comma makes four parts, so the x is
    // never looked at.
    EXPECT_NO_THROW(AdPlacementLines::addAdPlacement(dic, "a;bb,x,id-0001"));
    EXPECT_NO_THROW(AdPlacementLines::addAdPlacement(dic, "full_main,x,abcde"));
    EXPECT_NO_THROW(AdPlacementLines::addAdPlacement(dic, "full_main,x,id-0001,"));
    EXPECT_THAT(dic, IsEmpty());
}

TEST(AdPlacementLine, IndexValues) {
    // A plus sign and leading zeros are accepted, and both ends of the 32-bit range are read. The
    // lowest value is written as a subtraction because 2147483648 does not fit in an int literal.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"-1", -1}, {"0", 0}, {"12", 12}, {"+3", 3}, {"007", 7}, {"-0", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(AdPlacementLines::parseHighPriority(text), value) << text;
    }
}

TEST(AdPlacementLadder, ListFromDstringAppendsNewIdsOnly) {
    AdECPMs ladder;
    EXPECT_FALSE(ladder.isContainAdId("id-0001"));
    ladder.listFromDstring("id-0001;abc;id-0002");
    // Kept to show below that adding ids leaves the existing item objects alone.
    const auto firstItem = ladder.list.at(0);
    // Of these three, id-0002 is already there and is skipped, while id-0003 and ID-0001 are added
    // because the comparison is case-sensitive. With abc dropped earlier for its length, the total
    // is 4.
    ladder.listFromDstring("id-0002;id-0003;ID-0001");
    ASSERT_EQ(ladder.list.size(), 4u);
    EXPECT_EQ(ladder.list[0], firstItem);  // existing items are kept, not replaced
    EXPECT_EQ(ladder.list[2]->adsId, "id-0003");
    EXPECT_TRUE(ladder.isContain("ID-0001"));
    EXPECT_TRUE(ladder.isContainAdId("id-0003"));
    EXPECT_FALSE(ladder.isContain("abc"));
    // Only a whole id matches. This one is a prefix of stored ids and is not found.
    EXPECT_FALSE(ladder.isContain("id-000"));
    // Adding ids does not move either index. A new ladder has -1 for the priority index and 0 for
    // the current one.
    EXPECT_EQ(ladder.idxHighPriority, -1);
    EXPECT_EQ(ladder.idxCurrEcpm, 0);
}

TEST(AdPlacementLadder, NativeCopySharesItems) {
    AdPlacementNative source;
    source.placement = "nt_main";
    source.isShow = true;
    source.adECPM.listFromDstring("id-0001;id-0002");
    source.adECPM.idxHighPriority = 1;
    source.adECPM.idxCurrEcpm = 1;

    AdPlacementNative copy;
    // The copy is given other contents first, to show that copying replaces its ladder and does
    // not merge into it.
    copy.adECPM.listFromDstring("id-9999");
    copy.adECPM.idxHighPriority = 5;
    copy.coppyFrom(source);

    EXPECT_EQ(copy.placement, "nt_main");
    EXPECT_TRUE(copy.isShow);
    EXPECT_EQ(copy.adECPM.idxHighPriority, 1);
    EXPECT_EQ(copy.adECPM.idxCurrEcpm, 1);
    ASSERT_EQ(copy.adECPM.list.size(), 2u);
    EXPECT_FALSE(copy.adECPM.isContain("id-9999"));
    // The items are the same objects, not equal copies, which is why the flags below are visible
    // from both sides.
    EXPECT_EQ(copy.adECPM.list[0], source.adECPM.list[0]);
    EXPECT_EQ(copy.adECPM.list[1], source.adECPM.list[1]);

    // A flag set through one record is seen through the other.
    source.adECPM.list[1]->isLoaded = true;
    copy.adECPM.list[0]->timeShow = 42;
    EXPECT_TRUE(copy.adECPM.list[1]->isLoaded);
    EXPECT_EQ(source.adECPM.list[0]->timeShow, 42);

    // The lists themselves stay apart: an id added later to one is not in the other.
    source.adECPM.listFromDstring("id-0003");
    EXPECT_EQ(copy.adECPM.list.size(), 2u);
    // The identifier is not copied, so the two records can still be told apart.
    EXPECT_NE(copy.idPl, source.idPl);
}

// Needs the engine fixture for the simulated clock and for a process state in which the last
// identifier starts at 0.
class AdPlacementIdTest : public EngineTest {};

TEST_F(AdPlacementIdTest, IdsIncreaseWithinTheSameMillisecondAndWhenTheClockIsBehind) {
    EXPECT_EQ(AdPlacementBase::maxid, 0);
    const std::int64_t t0 = 1736935200000;  // 2025-01-15T10:00:00Z
    host::Clock::setUtcMillis(t0);

    // The declaration order matters, since each constructor takes the next identifier. The three
    // kinds share one counter: a new identifier is the clock's time, or the last one plus 1 if the
    // time is not beyond it. With the clock standing at t0 this gives t0, t0 + 1 and t0 + 2.
    AdPlacementFull a;
    AdPlacementBanner b;
    AdPlacementNative c;
    EXPECT_EQ(a.idPl, t0);
    EXPECT_EQ(b.idPl, t0 + 1);
    EXPECT_EQ(c.idPl, t0 + 2);
    EXPECT_EQ(AdPlacementBase::maxid, t0 + 2);

    // Ten milliseconds puts the clock past the last identifier, t0 + 2, so the time itself is used
    // again.
    host::Clock::advanceWallClock(10);
    AdPlacementFull d;
    EXPECT_EQ(d.idPl, t0 + 10);

    // A clock that went back still yields the next identifier.
    host::Clock::setUtcMillis(t0 - 60000);
    AdPlacementFull e;
    EXPECT_EQ(e.idPl, t0 + 11);
    EXPECT_EQ(AdPlacementBase::maxid, t0 + 11);

    // Records made by a placement line follow the same rule.
    std::map<std::string, std::shared_ptr<AdPlacementFull>> dic;
    AdPlacementLines::addAdPlacement(dic, "full_a;full_b,0,id-0001");
    // One identifier per new record, taken in the order of the names on the line.
    EXPECT_EQ(dic.at("full_a")->idPl, t0 + 12);
    EXPECT_EQ(dic.at("full_b")->idPl, t0 + 13);
}

TEST_F(AdPlacementIdTest, ProcessResetStartsIdsAgainFromTheClock) {
    host::Clock::setUtcMillis(1736935200000);
    AdPlacementFull a;
    // Clears the last identifier. Without this, the record made at clock 5000 would get
    // 1736935200001 instead of 5000.
    platform::ProcessState::resetAll();
    EXPECT_EQ(AdPlacementBase::maxid, 0);
    host::Clock::setUtcMillis(5000);
    AdPlacementFull b;
    EXPECT_EQ(b.idPl, 5000);
}

// Every field differs from its default, so a field that a copy or a JSON read missed would show up
// in the comparisons.
AdCfPlacement nonDefaultRule() {
    AdCfPlacement r;
    r.flagShow = 0;
    r.lvStart = 7;
    r.maxShow = 3;
    r.delTime = 30;
    r.numOver = 4;
    r.apply_interval = 1;
    r.timeShow = 1736935200;
    r.lv4countShow = 9;
    r.countshow = 2;
    r.typeAd = 3;
    return r;
}

// Leaves out typeAd, because copies deliberately differ there and each test checks it separately.
void expectSameButType(const AdCfPlacement& c, const AdCfPlacement& src) {
    EXPECT_EQ(c.flagShow, src.flagShow);
    EXPECT_EQ(c.lvStart, src.lvStart);
    EXPECT_EQ(c.maxShow, src.maxShow);
    EXPECT_EQ(c.delTime, src.delTime);
    EXPECT_EQ(c.numOver, src.numOver);
    EXPECT_EQ(c.apply_interval, src.apply_interval);
    EXPECT_EQ(c.timeShow, src.timeShow);
    EXPECT_EQ(c.lv4countShow, src.lv4countShow);
    EXPECT_EQ(c.countshow, src.countshow);
}

// The other rule tests compare against a default-constructed rule, so the actual values are pinned
// here once.
TEST(AdPlacementRule, Defaults) {
    const AdCfPlacement d;
    EXPECT_EQ(d.flagShow, 2);
    EXPECT_EQ(d.lvStart, -1);
    EXPECT_EQ(d.maxShow, 100);
    EXPECT_EQ(d.delTime, 5);
    EXPECT_EQ(d.numOver, 1);
    EXPECT_EQ(d.apply_interval, 0);
    EXPECT_EQ(d.timeShow, 0);
    EXPECT_EQ(d.lv4countShow, -1);
    EXPECT_EQ(d.countshow, 0);
    EXPECT_EQ(d.typeAd, 0);
}

TEST(AdPlacementRule, CopyKeepsEverythingButTypeAd) {
    const AdCfPlacement src = nonDefaultRule();
    // Copying from a reference and from a pointer follow the same rule: all fields come across
    // except typeAd, which goes back to 0.
    const AdCfPlacement byRef(src);
    const AdCfPlacement byPtr(&src);
    expectSameButType(byRef, src);
    expectSameButType(byPtr, src);
    EXPECT_EQ(byRef.typeAd, 0);
    EXPECT_EQ(byPtr.typeAd, 0);
    // make_shared copies the rule it is given, so typeAd is lost on this path too. Code that needs
    // it must set it again afterwards.
    auto shared = std::make_shared<AdCfPlacement>(src);
    EXPECT_EQ(shared->typeAd, 0);

    // A null source gives the defaults. The cast states that the pointer constructor is the one
    // meant.
    const AdCfPlacement fromNone(static_cast<const AdCfPlacement*>(nullptr));
    expectSameButType(fromNone, AdCfPlacement());

    // Moving is not copying: nothing is lost.
    AdCfPlacement moved(nonDefaultRule());
    EXPECT_EQ(moved.typeAd, 3);
    AdCfPlacement target;
    target = nonDefaultRule();
    EXPECT_EQ(target.typeAd, 3);
}

TEST(AdPlacementRule, FromJsonReadsTheKeysWithDefaults) {
    // The JSON names differ from the field names, for example num fills maxShow and over fills
    // numOver. The last two keys match counter fields by name but are not read.
    const auto full = AdCfPlacement::fromJson(nlohmann::json::parse(
        R"({"flag":0,"lv":4,"num":6,"del_time":20,"over":3,"apply_interval":1,"type_ad":2,"timeShow":99,"countshow":5})"));
    EXPECT_EQ(full.flagShow, 0);
    EXPECT_EQ(full.lvStart, 4);
    EXPECT_EQ(full.maxShow, 6);
    EXPECT_EQ(full.delTime, 20);
    EXPECT_EQ(full.numOver, 3);
    EXPECT_EQ(full.apply_interval, 1);
    EXPECT_EQ(full.typeAd, 2);
    EXPECT_EQ(full.timeShow, 0);  // not a rule key
    EXPECT_EQ(full.countshow, 0);

    // An empty object is valid and gives the default rule.
    const auto empty = AdCfPlacement::fromJson(nlohmann::json::object());
    expectSameButType(empty, AdCfPlacement());
    EXPECT_EQ(empty.typeAd, 0);

    // A fraction is cut towards zero, so 2.9 becomes 2. A negative delay is taken as it is, with
    // no lower bound applied.
    const auto partial = AdCfPlacement::fromJson(nlohmann::json::parse(R"({"lv":12,"num":2.9,"del_time":-3})"));
    EXPECT_EQ(partial.flagShow, 2);
    EXPECT_EQ(partial.lvStart, 12);
    EXPECT_EQ(partial.maxShow, 2);
    EXPECT_EQ(partial.delTime, -3);
    EXPECT_EQ(partial.numOver, 1);
}

TEST(AdPlacementRule, ReadJsonKeepsAbsentFieldsAndCounters) {
    AdCfPlacement rule = nonDefaultRule();
    // Reading into an existing rule changes only the keys that are present. An absent key keeps
    // the current value, not the default: lvStart stays 7 and does not return to -1. A present
    // type_ad of 0 does overwrite the 3.
    rule.readJson(nlohmann::json::parse(R"({"flag":1,"type_ad":0})"));
    EXPECT_EQ(rule.flagShow, 1);
    EXPECT_EQ(rule.typeAd, 0);
    EXPECT_EQ(rule.lvStart, 7);
    EXPECT_EQ(rule.maxShow, 3);
    EXPECT_EQ(rule.timeShow, 1736935200);
    EXPECT_EQ(rule.lv4countShow, 9);
    EXPECT_EQ(rule.countshow, 2);
}

TEST(AdPlacementRule, ReadJsonRejectsWhatDoesNotConvert) {
    AdCfPlacement rule;
    // Keys are applied one by one with no rollback. The flag is already stored when lv fails, and
    // num is never reached, so maxShow is still 100. A caller that catches the error holds a
    // partly updated rule.
    EXPECT_THROW(rule.readJson(nlohmann::json::parse(R"({"flag":0,"lv":"x","num":1})")), std::invalid_argument);
    EXPECT_EQ(rule.flagShow, 0);  // read before the failure
    EXPECT_EQ(rule.maxShow, 100);

    // A null value is an error and is not treated like an absent key. A boolean is not converted
    // to 0 or 1 either.
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"({"flag":null})")), std::invalid_argument);
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"({"flag":true})")), std::invalid_argument);
    // Numbers are checked against the 32-bit range before they are narrowed, whether written as
    // integers or as floating point like 1e300. One past either end raises.
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"({"num":2147483648})")), std::out_of_range);
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"({"num":-2147483649})")), std::out_of_range);
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"({"num":1e300})")), std::out_of_range);
    // The top level has to be an object: an array or a bare number is refused, although an empty
    // object is accepted.
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"([1,2])")), std::invalid_argument);
    EXPECT_THROW(AdCfPlacement::fromJson(nlohmann::json::parse(R"(5)")), std::invalid_argument);
    // The lowest 32-bit value is still inside the range.
    EXPECT_EQ(AdCfPlacement::fromJson(nlohmann::json::parse(R"({"num":-2147483648})")).maxShow, -2147483647 - 1);
}

}  // namespace
}  // namespace davazi::sdk
