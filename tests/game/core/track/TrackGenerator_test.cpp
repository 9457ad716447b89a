/*
 * Tests how TrackGenerator reads, generates and stores a level's course, and how it finds the
 * paths and corners of a built level. Courses are compared as codes: the thousands choose a module
 * list, the rest is the place in it, and 0 is the start module. Generation depends on the clock,
 * which the tests move to vary the draws, and on counters in PlayerPrefs, which they set or clear
 * beforehand. Since draws are random, most generation tests check rules over many seeds, not one
 * fixed course. The path tests build a small level by hand and need levelRoot set before
 * LoadSplinePath.
 */
#include "game/core/track/TrackGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/PlayerPrefsUtil.h"
#include "game/core/data/GameData.h"
#include "game/core/flow/GameManager.h"
#include "host/Host.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::PlayerPrefsUtil;
using platform::PlayerPrefs;
using Tovu::TrackGenerator;

std::vector<int> codes(const std::vector<ModuleInfo>& course) {
    std::vector<int> out;
    for (const ModuleInfo& m : course) out.push_back(TrackGenerator::CodeOf(m));
    return out;
}

// Writes codes in the form the generator stores, so {2004, 1000, 0} becomes "2004,1000,0" and can
// be compared with mapdata() directly.
std::string joined(const std::vector<int>& c) {
    std::string s;
    for (int v : c) s += (s.empty() ? "" : ",") + std::to_string(v);
    return s;
}

// Takes pointers so that several module lists can be merged without copying them. A code found in
// more than one list is kept once.
std::set<int> codeSet(std::initializer_list<const std::vector<ModuleInfo>*> lists) {
    std::set<int> out;
    for (const auto* l : lists)
        for (const ModuleInfo& m : *l) out.insert(TrackGenerator::CodeOf(m));
    return out;
}

// The generator over the shipped course modules.
class TrackGeneratorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        const Tovu::GameDataResult data = Tovu::GameData::Load();
        ASSERT_TRUE(data) << data.error;
        gen = TrackGenerator(data.data->modules);
    }
    // A course for `level` on a clock `seed` ms later than the test's start.
    std::vector<ModuleInfo> generate(int level, std::int64_t seed) {
        // The clock serves as the seed, so it has to be set before the course is drawn.
        host::Clock::setUtcMillis(start + seed);
        gen.GenStartLevel(level);
        // Returned by value, so a caller's course stays as it was when the next one is generated.
        return gen.currentLevel;
    }
    const ModuleInfo& module(int code) const {
        const auto& c = gen.modulesContainer;
        const std::vector<ModuleInfo>* lists[] = {nullptr, &c.mapItemJump, &c.mapItemModule, &c.mapItemSpeed,
                                                  &c.mapItemTurning};
        return (*lists[code / 1000])[std::size_t(code % 1000)];
    }
    TrackGenerator gen;
    const std::int64_t start = 1'736'935'200'000;  // the tests' starting instant
};

TEST_F(TrackGeneratorTest, CourseTextAppendsKnownCodesAndSkipsWhatNamesNothing) {
    struct Case {
        std::string text;
        std::vector<int> course;
    };
    // In the third text 1004 and 2008 lie past the end of their lists, 5000 and -1003 name no
    // list, and abc is no number, so they add nothing. Both 999 and -999 become 0 when divided by
    // 1000 as integers, which gives the start module twice. The last text shows that blanks around
    // a number and empty entries do no harm.
    const Case cases[] = {
        {"1003,2001,0", {1003, 2001, 0}},
        {"1003,2001", {}},  // 9 characters: ignored
        {"1004,2001,abc,5000,-1003,4001,2008,999,-999", {2001, 4001, 0, 0}},
        {" 3001 ,, 2000,x", {3001, 2000}},
    };
    for (const Case& c : cases) {
        // Emptied for each case because addMappFromString appends to the course already there.
        gen.currentLevel.clear();
        gen.addMappFromString(c.text);
        EXPECT_EQ(codes(gen.currentLevel), c.course) << c.text;
    }
    // The start code brings the start module; the others their modules.
    gen.currentLevel.clear();
    gen.addMappFromString("1003,2001,0");
    // Code 1003 means list 1, the jump pieces, at index 3.
    EXPECT_EQ(gen.currentLevel[0].name, gen.modulesContainer.mapItemJump[3].name);
    EXPECT_EQ(gen.currentLevel[2].name, gen.moduleStart.name);
}

TEST_F(TrackGeneratorTest, PreparedCourseIsUsedAndStored) {
    // The key ends in the level number, so this text serves level 7 only.
    PlayerPrefs::SetString("cf_map_level_7", "2004,1000,0,2005");
    PlayerPrefs::SetString("cf_map_level_8", "2004");  // too short: a course is generated
    gen.GenStartLevel(7);
    EXPECT_EQ(codes(gen.currentLevel), (std::vector<int>{2004, 1000, 0, 2005}));
    EXPECT_EQ(PlayerPrefsUtil::mapdata(), "2004,1000,0,2005");
    gen.GenStartLevel(8);
    // The stored text holds a single code, so more than two pieces can only come from generation.
    EXPECT_GT(gen.currentLevel.size(), 2u);
    EXPECT_EQ(PlayerPrefsUtil::mapdata(), joined(codes(gen.currentLevel)));
}

// Over many clock seeds and levels, every generated course keeps the rules.
TEST_F(TrackGeneratorTest, GeneratedCoursesKeepTheirRulesAtEveryLevel) {
    // The four end lists are merged because the loop checks only that a course closes with some
    // end piece, not which list supplied it.
    const std::set<int> ends = codeSet({&gen.listEndHard1, &gen.listEndHard2, &gen.listEndHard3, &gen.listEndHard4});
    for (int level : {1, 5, 8, 9, 12, 16, 25, 45, 70, 90}) {
        int speedCourses = 0;
        for (std::int64_t seed = 0; seed < 60; ++seed) {
            // Clears the counters and any stored course, so each seed starts from the same state
            // and the mapdata() read below was written by this run.
            PlayerPrefs::DeleteAll();
            const std::vector<ModuleInfo> course = generate(level, seed * 7919);
            ASSERT_GE(course.size(), 2u) << "level " << level;
            const std::vector<int> c = codes(course);
            EXPECT_EQ(PlayerPrefsUtil::mapdata(), joined(c));
            const ModuleInfo& end = course.back();
            EXPECT_TRUE(ends.count(c.back())) << "level " << level << ": " << joined(c);
            if (level <= 8) {
                EXPECT_TRUE(end.type != ModuleType::Jumping && end.type != ModuleType::Speed) << joined(c);
            }

            float total = 0;
            std::set<int> drawn;
            int speeds = 0;
            // Stops before the last piece, which is the end piece and has its own rules; its
            // length is added separately at the target check. The size was asserted to be at least
            // 2.
            for (std::size_t i = 0; i + 1 < course.size(); ++i) {
                const ModuleInfo& m = course[i];
                total += m.length;
                // Speed pieces are only counted. The rules below on repeats, hardness and early
                // levels apply to the drawn jump and plain modules.
                if (m.type == ModuleType::Speed) {
                    ++speeds;
                    continue;
                }
                ASSERT_TRUE(m.type == ModuleType::Jumping || m.type == ModuleType::Module) << joined(c);
                // insert reports false in second when the code is already in the set, which means
                // the piece was drawn before.
                EXPECT_TRUE(drawn.insert(c[i]).second) << "drawn twice: " << joined(c);
                EXPECT_NE(c[i], c.back()) << "the end piece drawn again: " << joined(c);
                EXPECT_LE(m.hardlevel, 3) << joined(c);
                if (level <= 15) { EXPECT_TRUE(m.isUse4StartLevel) << "level " << level << ": " << joined(c); }
            }
            EXPECT_LE(speeds, 1);
            speedCourses += speeds;
            if (level <= 8) { EXPECT_EQ(speeds, 0); }
            // Level 9 must bring exactly one speed piece, and size() - 2 is the place just before
            // the end piece, where it may not stand.
            if (level == 9) {
                EXPECT_EQ(speeds, 1) << joined(c);
                EXPECT_NE(course[course.size() - 2].type, ModuleType::Speed) << joined(c);
            }
            // Long enough: the shipped candidates of every level add up past the target.
            const int target = level <= 10 ? 22 : level <= 20 ? 24 : level <= 30 ? 28 : level <= 40 ? 34 : 40;
            // The target rises in steps with the level: level 10 needs 22, level 12 needs 24 and
            // level 25 needs 28. The end piece counts towards it.
            EXPECT_GE(total + end.length, float(target)) << "level " << level << ": " << joined(c);
        }
        // Above level 9 a speed piece is left to chance, so the check is only that at least one of
        // the 60 courses has one.
        if (level > 9) { EXPECT_GT(speedCourses, 0) << "level " << level << " never got a speed piece"; }
    }
}

// The counters force a hard end piece after too many courses without one. Preferences are not
// cleared between runs here, so each counter is set just before the course that depends on it.
TEST_F(TrackGeneratorTest, HardEndPiecesFollowTheirPityCounters) {
    const std::set<int> hard4 = codeSet({&gen.listEndHard4});
    const std::set<int> hard3 = codeSet({&gen.listEndHard3});
    int hardDraws = 0;
    for (std::int64_t seed = 0; seed < 80; ++seed) {
        // Past the counter's limit: a hard piece at once, the counter back to 0.
        PlayerPrefs::SetInt("Count4Hard4", 4);
        generate(25, seed);
        EXPECT_TRUE(hard4.count(codes(gen.currentLevel).back()));
        EXPECT_EQ(PlayerPrefs::GetInt("Count4Hard4"), 0);

        // From 0: raised to 1, and a hard piece (counter back to 0) only on a 1-in-5 draw.
        PlayerPrefs::SetInt("Count4Hard4", 0);
        generate(25, seed * 104729);
        // The counter tells which way the draw went: 0 means a hard piece was placed and the count
        // reset, while a miss leaves it at 1.
        const bool hard = PlayerPrefs::GetInt("Count4Hard4") == 0;
        if (!hard) { EXPECT_EQ(PlayerPrefs::GetInt("Count4Hard4"), 1); }
        if (hard) { EXPECT_TRUE(hard4.count(codes(gen.currentLevel).back())); }
        hardDraws += hard ? 1 : 0;

        // Up to level 20 the other counter and list serve.
        PlayerPrefs::SetInt("Count4Hard3", 4);
        // The value 2 is a marker: a level 15 course must use the other counter and leave this one
        // untouched.
        PlayerPrefs::SetInt("Count4Hard4", 2);
        generate(15, seed);
        EXPECT_TRUE(hard3.count(codes(gen.currentLevel).back()));
        EXPECT_EQ(PlayerPrefs::GetInt("Count4Hard3"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("Count4Hard4"), 2);
    }
    // A 1-in-5 draw over 80 seeds gives about 16 hard pieces. The wide limits catch a draw that
    // never or far too often succeeds without depending on exact luck.
    EXPECT_GT(hardDraws, 0);
    EXPECT_LT(hardDraws, 40);
}

TEST_F(TrackGeneratorTest, TurningPieceGoesInTheMiddleWhenItsCounterIsDue) {
    const std::set<int> turning = codeSet({&gen.modulesContainer.mapItemTurning});
    for (std::int64_t seed = 0; seed < 20; ++seed) {
        // At 2 the turning piece is due: the course holds exactly one and the counter returns to
        // 0.
        PlayerPrefsUtil::countTurningLevel(2);
        const std::vector<int> c = codes(generate(30, seed));
        EXPECT_EQ(PlayerPrefsUtil::countTurningLevel(), 0);
        EXPECT_EQ(std::count_if(c.begin(), c.end(), [&](int v) { return turning.count(v) > 0; }), 1) << joined(c);
        // At 1 it is not yet due, so the course has no turning piece, and the counter keeps its
        // value.
        PlayerPrefsUtil::countTurningLevel(1);
        const std::vector<int> d = codes(generate(30, seed));
        EXPECT_EQ(PlayerPrefsUtil::countTurningLevel(), 1);
        EXPECT_EQ(std::count_if(d.begin(), d.end(), [&](int v) { return turning.count(v) > 0; }), 0) << joined(d);
    }
}

TEST_F(TrackGeneratorTest, ModuleCountGrowsWithTheLevel) {
    struct Case {
        int level, lo, hi;
    };
    // The levels sit on both sides of each change, such as 39 and 40 or 79 and 80, so a limit
    // shifted by one level would show.
    for (const Case& c : {Case{1, 4, 4}, Case{39, 4, 4}, Case{40, 4, 5}, Case{59, 4, 5}, Case{60, 5, 5}, Case{79, 5, 5},
                          Case{80, 5, 7}, Case{200, 5, 7}}) {
        std::set<int> seen;
        for (std::int64_t seed = 0; seed < 40; ++seed) {
            host::Clock::setUtcMillis(start + seed * 31);
            seen.insert(gen.GetNumitemMap(c.level));
        }
        // A set is sorted, so its first and last entries are the smallest and largest counts seen.
        // The 40 seeds must therefore reach both ends of the range, not merely stay inside it.
        EXPECT_EQ(*seen.begin(), c.lo) << c.level;
        EXPECT_EQ(*seen.rbegin(), c.hi) << c.level;
    }
}

// An end piece that joins over the course's start puts the start module
// after every module that has no empty end, except the first.
TEST_F(TrackGeneratorTest, StartModuleSeparatesModulesWithoutAnEmptyEndBeforeAnOverlappingEnd) {
    CourseModules m;
    for (int i = 0; i < 4; ++i) {
        ModuleInfo info;
        info.type = ModuleType::Module;
        info.id = i;
        info.length = 100;
        info.isUse4StartLevel = true;
        // With no empty end on any of the four modules, each one placed needs a start module after
        // it unless it is the first of the course.
        info.isEmptyEnd = false;
        m.modulesContainer.mapItemModule.push_back(info);
    }
    ModuleInfo end;
    end.type = ModuleType::Module;
    end.id = 9;
    end.length = 1;
    // This flag makes the end piece reach over the course's start, which is what calls for the
    // separating start modules.
    end.isOverBegin = true;
    m.listEndHard1 = {end};
    m.listEndHard2 = {end};
    m.moduleStart.type = ModuleType::Module_empty2;
    TrackGenerator g(m);
    g.GenListMapCurr(3, 4, end, false);
    const std::vector<int> c = codes(g.currentLevel);
    // Three modules, two start pieces and the end make six.
    ASSERT_EQ(c.size(), 6u) << joined(c);
    // Built from the end backwards: [m, m, start, m, start, end].
    EXPECT_NE(c[0], 0);
    EXPECT_NE(c[1], 0);
    EXPECT_EQ(c[2], 0);
    EXPECT_NE(c[3], 0);
    EXPECT_EQ(c[4], 0);
    // A plain module with id 9 has the code 2000 + 9.
    EXPECT_EQ(c[5], 2009);
}

TEST_F(TrackGeneratorTest, SplinePathsAreFoundUnderTheLevelAndTheNearestQualifyingOneProjects) {
    platform::GameObject* level = platform::GameObject::Create("Level");
    auto makePath = [&](const char* name, platform::Vector3 at) {
        platform::GameObject* o = platform::GameObject::Create(name, level);
        o->transform().setPosition(at);
        auto* s = o->AddComponent<platform::SplineComputer>();
        s->setType(platform::SplineComputer::Type::Linear);
        // Each path runs straight for 100 units along z from its object, so Near covers z 0 to 100
        // and Far, placed at z 60, covers 60 to 160.
        s->SetPoints(std::vector<platform::Vector3>{{0, 0, 0}, {0, 0, 100}});
        return s;
    };
    platform::SplineComputer* near = makePath("Near", {0, 0, 0});
    platform::SplineComputer* far = makePath("Far", {3, 0, 60});
    gen.levelRoot = level->handle();
    gen.LoadSplinePath();
    ASSERT_EQ(gen.splineComputers.size(), 2u);

    platform::SplineComputer* spline = nullptr;
    platform::SplineSample sample;
    // Only the near path projects inside its length.
    ASSERT_TRUE(gen.GetProject({1, 0, 50}, spline, sample));
    // At z 50 the point lies before the start of Far, and half way along Near: 50 / 100 = 0.5.
    EXPECT_EQ(spline, near);
    EXPECT_NEAR(sample.percent, 0.5f, 1e-3f);
    // Both qualify (the near one at its very end): the nearer object wins.
    ASSERT_TRUE(gen.GetProject({3, 0, 120}, spline, sample));
    // The point is 60 from the object of Far and about 120 from that of Near, so Far is chosen.
    // Its share is (120 - 60) / 100 = 0.6.
    EXPECT_EQ(spline, far);
    EXPECT_NEAR(sample.percent, 0.6f, 1e-3f);
    // Before both starts: none.
    EXPECT_FALSE(gen.GetProject({0, 0, -5}, spline, sample));
    // A failed search also resets the output pointer, which still held Far from the call before.
    EXPECT_EQ(spline, nullptr);
}

}  // namespace

namespace {

// The second corner sits one level deeper than the first, so the search must go down through the
// children and keep the order of the hierarchy.
TEST_F(TrackGeneratorTest, BackwardCourseCollectsItsCornersInLevelOrder) {
    platform::GameObject* level = platform::GameObject::Create("Level");
    auto* first = platform::GameObject::Create("Corner1", level)->AddComponent<Tovu::TriggerChangeDirection>();
    platform::GameObject* part = platform::GameObject::Create("Part", level);
    auto* second = platform::GameObject::Create("Corner2", part)->AddComponent<Tovu::TriggerChangeDirection>();
    part->AddComponent<Tovu::BackwardLevel>()->waves.resize(2);
    gen.levelRoot = level->handle();

    // The same level is loaded in both modes. In NORMAL its corners are ignored, so only the mode
    // decides whether they are collected.
    Tovu::GameManager::GameMode = Tovu::GAMEMODE::NORMAL;
    gen.LoadSplinePath();
    EXPECT_TRUE(gen.triggerChanges.empty());

    Tovu::GameManager::GameMode = Tovu::GAMEMODE::BACKWARD;
    gen.LoadSplinePath();
    ASSERT_EQ(gen.triggerChanges.size(), 2u);
    EXPECT_EQ(gen.triggerChanges[0].get(), first);
    EXPECT_EQ(gen.triggerChanges[1].get(), second);
    // The level has no spline component, so a backward course gives corners and an empty path
    // list.
    EXPECT_TRUE(gen.splineComputers.empty());
}

}  // namespace
