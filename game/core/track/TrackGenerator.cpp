/*
 * Composes a course largely from back to front: the end piece is chosen first and the other
 * modules are inserted ahead of it. GenStartLevel tries a prepared text, and only when that yields
 * no module does it pick an end piece and let GenListMapCurr build the rest; either way
 * SaveListCurr then stores the codes. The count of ordinary ends in a row lives in PlayerPrefs, so
 * it carries over from level to level. The spline part stands apart: GetProject searches only the
 * handles that LoadSplinePath last gathered, so that must run once the level's objects are under
 * levelRoot.
 */
#include "game/core/track/TrackGenerator.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <fmt/format.h>

#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SdkUtil.h"
#include "game/core/base/GameStates.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/world/SeededRandom.h"

namespace Tovu {

using davazi::sdk::PlayerPrefsUtil;
using davazi::sdk::SdkUtil;
using platform::Debug;
using platform::SeededRandom;

namespace {

// The course generator draws from a generator seeded with the UTC clock.
SeededRandom clockSeeded() { return SeededRandom(SdkUtil::CurrentTimeMilis()); }

// A whole integer token, or nothing.
bool parseCode(std::string_view s, int& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so a leading '+' is dropped by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole token must be consumed: "12a" stops at the 'a' and fails, as does a number too
    // large for an int.
    return ec == std::errc() && end == s.data() + s.size();
}

const ModuleInfo* pick(const std::vector<const ModuleInfo*>& list, SeededRandom& rng) {
    if (list.empty()) return nullptr;
    return list[std::size_t(rng.Next(int(list.size())))];
}

// Gathers pointers into the given lists, which must therefore outlive the result and not be
// resized while it is in use.
std::vector<const ModuleInfo*> joined(std::initializer_list<const std::vector<ModuleInfo>*> lists) {
    std::vector<const ModuleInfo*> out;
    for (const auto* l : lists)
        for (const ModuleInfo& m : *l) out.push_back(&m);
    return out;
}

// Measured in the same units as ModuleInfo::length; level 10 gives 22, level 11 gives 24, and from
// level 41 on it stays 40.
int targetLength(int level) {
    if (level <= 10) return 22;
    if (level <= 20) return 24;
    if (level <= 30) return 28;
    if (level <= 40) return 34;
    return 40;
}

}  // namespace

TrackGenerator::TrackGenerator(const CourseModules& modules)
    : modulesContainer(modules.modulesContainer),
      listEndHard1(modules.listEndHard1),
      listEndHard2(modules.listEndHard2),
      listEndHard3(modules.listEndHard3),
      listEndHard4(modules.listEndHard4),
      moduleStart(modules.moduleStart) {}

void TrackGenerator::GenStartLevel(int level) {
    currentLevel.clear();
    addMappFromString(platform::PlayerPrefs::GetString(fmt::format("cf_map_level_{}", level), ""));
    // A missing text, one that is too short and one with no usable code all leave the list empty
    // and lead to generation.
    if (currentLevel.empty()) {
        SeededRandom rng = clockSeeded();
        currentLevel.clear();

        // The end piece: a hard one at once after a run of ordinary ones, else
        // with a chance that grows with that run.
        const bool late = level > 20;
        const char* counterKey = late ? "Count4Hard4" : "Count4Hard3";
        const int factor = late ? 20 : 18;
        const auto hard = late ? joined({&listEndHard4}) : joined({&listEndHard3});
        const auto ordinary = late ? joined({&listEndHard1, &listEndHard2, &listEndHard3})
                                   : joined({&listEndHard1, &listEndHard2});
        const ModuleInfo* end = nullptr;
        const int counter = platform::PlayerPrefs::GetInt(counterKey, 0);
        // With factor 18 the limits for counters 0 to 3 are 18, 36, 54 and 72, against a draw from
        // Next(0, 100); at 4 the hard list is used without a draw.
        if (counter > 3) {
            platform::PlayerPrefs::SetInt(counterKey, 0);
            end = pick(hard, rng);
        } else {
            // Stored before the draw and set back to 0 if the draw goes to the hard list, so the
            // key holds the number of ordinary picks in a row.
            platform::PlayerPrefs::SetInt(counterKey, counter + 1);
            const int x = rng.Next(0, 100);
            if (x < (std::int64_t(counter) + 1) * factor) {  // a damaged negative count does not overflow
                platform::PlayerPrefs::SetInt(counterKey, 0);
                end = pick(hard, rng);
            } else {
                end = pick(ordinary, rng);
            }
        }

        const int numitemmap = GetNumitemMap(level);
        // Up to level 8 a jumping or speed end is swapped for one from the first list; if that
        // list is empty, the pick is null and the warning below applies.
        if (end && level <= 8 && (end->type == ModuleType::Jumping || end->type == ModuleType::Speed))
            end = pick(joined({&listEndHard1}), rng);
        if (!end) {
            Debug::LogWarning(fmt::format("TrackGenerator: no end piece for level {}; no course is made", level));
            // Leaves without saving, so the course text stored earlier stays in place.
            return;
        }
        const ModuleInfo itemend = *end;  // the lists stay as they are while the course is built
        GenListMapCurr(level, numitemmap, itemend, level > 8);
    }
    SaveListCurr();
}

void TrackGenerator::addMappFromString(const std::string& mapdata) {
    if (mapdata.size() <= 10) return;
    const ModulesContainer& c = modulesContainer;
    // Indexed by code / 1000. Slot 0 is null because that selector means the start module and is
    // handled before the table is read.
    const std::vector<ModuleInfo>* arrays[] = {nullptr, &c.mapItemJump, &c.mapItemModule, &c.mapItemSpeed,
                                               &c.mapItemTurning};
    std::string_view rest = mapdata;
    while (true) {
        const std::size_t comma = rest.find(',');
        int code = 0;
        if (parseCode(rest.substr(0, comma), code)) {
            // Code 2005 splits into selector 2 and element 5, which is mapItemModule[5]; code 7
            // gives selector 0 and so the start module, its element unused.
            const int selector = code / 1000, element = code % 1000;
            if (selector == 0) {
                currentLevel.push_back(moduleStart);
            } else if (selector >= 1 && selector <= 4 && element >= 0 &&
                       element < int(arrays[selector]->size())) {
                currentLevel.push_back((*arrays[selector])[std::size_t(element)]);
            }
        }
        // On the last token find gives npos, so substr took all that was left and the walk ends
        // here.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

int TrackGenerator::GetNumitemMap(int level) {
    SeededRandom rng = clockSeeded();
    if (level < 40) return 4;
    if (level < 60) return rng.Next(4, 6);
    if (level < 80) return rng.Next(5, 6);
    return rng.Next(5, 8);
}

void TrackGenerator::GenListMapCurr(int level, int numitemmap, const ModuleInfo& itemend, bool hasSpeed) {
    const std::vector<ModuleInfo>& jumps = modulesContainer.mapItemJump;
    const std::vector<ModuleInfo>& plain = modulesContainer.mapItemModule;
    const std::vector<ModuleInfo>& speeds = modulesContainer.mapItemSpeed;
    const int jumpCount = int(jumps.size());

    // Candidates by number: the jumps, then the plain modules after them.
    std::vector<int> pool;
    // Up to level 15 only modules flagged isUse4StartLevel enter the pool; a hardlevel above 3
    // keeps a module out at every level.
    auto eligible = [&](const ModuleInfo& m) {
        if (m.type == itemend.type && m.id == itemend.id) return false;  // the end piece itself
        if (m.hardlevel > 3) return false;
        return level > 15 || m.isUse4StartLevel;
    };
    for (int i = 0; i < jumpCount; ++i)
        if (eligible(jumps[std::size_t(i)])) pool.push_back(i);
    for (int i = 0; i < int(plain.size()); ++i)
        if (eligible(plain[std::size_t(i)])) pool.push_back(jumpCount + i);
    SeededRandom rng = clockSeeded();
    // Drawing removes the number from the pool, so the body and the filler below never use the
    // same entry twice. With 6 jumps, number 2 is jumps[2] and number 8 is plain[2].
    auto draw = [&]() -> const ModuleInfo* {
        if (pool.empty()) return nullptr;
        const std::size_t at = std::size_t(rng.Next(int(pool.size())));
        const int number = pool[at];
        pool.erase(pool.begin() + std::ptrdiff_t(at));
        return number < jumpCount ? &jumps[std::size_t(number)] : &plain[std::size_t(number - jumpCount)];
    };

    // The speed piece and its place.
    const ModuleInfo* speed = nullptr;
    // The loop over k stops at 0, so -1 means that no place takes a speed piece.
    int speedAt = -1;
    if (hasSpeed && !speeds.empty() && itemend.type != ModuleType::Speed) {
        const int c = rng.Next(100);
        // The angle repeats every five levels: level 10 gives 0 degrees and adds nothing, while
        // level 12 gives 432 % 180 = 72 degrees and adds about 23.8, for a threshold near 48.8, or
        // 63.8 on a second play.
        const double s = std::sin(double((level * 36) % 180) * std::numbers::pi / 180.0);
        const double threshold = (PlayerPrefsUtil::IsSecondPlay() == 1 ? 40.0 : 25.0) + s * 25.0;
        // Level 9 is the first that GenStartLevel calls with hasSpeed, and there the piece is
        // certain as long as the outer conditions hold.
        if (level == 9 || c < threshold) {
            speed = &speeds[std::size_t(rng.Next(int(speeds.size())))];
            speedAt = rng.Next(0, numitemmap - 2);
        }
    }

    // Replaces whatever the list held; itemend must not refer to an element of currentLevel,
    // because assign overwrites them.
    currentLevel.assign(1, itemend);
    float total = itemend.length;
    // With numitemmap 4, k runs 2, 1, 0: three modules, four pieces with the end. Each goes to the
    // front, so k = 0 comes out first among them.
    for (int k = numitemmap - 2; k >= 0; --k) {
        const ModuleInfo* m = k == speedAt ? speed : draw();
        // An empty pool skips this place only; a speed piece due at a smaller k is still inserted.
        if (!m) continue;
        const ModuleInfo module = *m;
        // Inserted before the module is, the start record ends up between that module and the
        // pieces already placed.
        if (k != 0 && currentLevel.back().isOverBegin && !module.isEmptyEnd)
            currentLevel.insert(currentLevel.begin(), moduleStart);
        currentLevel.insert(currentLevel.begin(), module);
        total += module.length;
    }

    if (PlayerPrefsUtil::countTurningLevel() >= 2) {
        // The count goes back to 0 even when there is no turning piece to insert.
        PlayerPrefsUtil::countTurningLevel(0);
        const auto& turning = modulesContainer.mapItemTurning;
        if (turning.empty()) {
            Debug::LogWarning("TrackGenerator: no turning piece to insert");
        } else {
            const ModuleInfo turn = turning[std::size_t(platform::Random::Range(0, int(turning.size())))];
            // With 5 entries the index is 2, so the turning piece becomes the third of six.
            currentLevel.insert(currentLevel.begin() + std::ptrdiff_t(currentLevel.size() / 2), turn);
        }
    }

    const float target = float(targetLength(level));
    int added = 0;
    // Pads the front until the target is met, the pool runs dry or ten modules have been added. At
    // level 5, a total of 15 with modules of length 4 goes to 19, then 23, and stops past 22.
    while (total < target) {
        const ModuleInfo* m = draw();
        if (!m) break;
        const ModuleInfo module = *m;
        currentLevel.insert(currentLevel.begin(), module);
        if (++added == 10) break;
        total += module.length;
    }
}

void TrackGenerator::SaveListCurr() {
    if (currentLevel.empty()) return;
    std::string text;
    for (const ModuleInfo& m : currentLevel) {
        if (!text.empty()) text += ',';
        text += std::to_string(CodeOf(m));
    }
    PlayerPrefsUtil::mapdata(text);
}

void TrackGenerator::LoadSplinePath() {
    // Cleared before the root is checked, so without a root GetProject finds nothing rather than
    // paths of an earlier level.
    splineComputers.clear();
    platform::GameObject* root = levelRoot.get();
    if (!root) return;
    if (GameStates::GameMode == GAMEMODE::BACKWARD) {
        triggerChanges.clear();
        for (TriggerChangeDirection* t : root->GetComponentsInChildren<TriggerChangeDirection>())
            triggerChanges.push_back(t->handle<TriggerChangeDirection>());
        // Static, so the empty list still exists after this call returns.
        static const std::vector<Wave> kNoWaves;
        const BackwardLevel* backward = root->GetComponentInChildren<BackwardLevel>();
        if (!backward) Debug::LogWarning("TrackGenerator: a backward course without its backward level; no waves");
        if (EnemyFactory* factory = EnemyFactory::Instance())
            factory->PrepareLevel(triggerChanges, backward ? backward->waves : kNoWaves);
    }
    for (platform::SplineComputer* s : root->GetComponentsInChildren<platform::SplineComputer>())
        splineComputers.push_back(s->handle<platform::SplineComputer>());
}

bool TrackGenerator::GetProject(const platform::Vector3& position, platform::SplineComputer*& spline,
                                platform::SplineSample& sample) const {
    spline = nullptr;
    float best = 100000;
    for (const auto& h : splineComputers) {
        platform::SplineComputer* s = h.get();
        if (!s) continue;
        const platform::SplineSample projected = s->Project(position);
        // Written as a negated range so that a NaN percent is rejected too; a projection at
        // exactly 0 does not qualify.
        if (!(projected.percent > 0 && projected.percent <= 1)) continue;
        const float d = platform::Vector3::Distance(s->transform().position(), position);
        // On a tie the earlier path stays. Paths 100000 or more away are not chosen, and sample is
        // left untouched when none is.
        if (d < best) {
            best = d;
            spline = s;
            sample = projected;
        }
    }
    return spline != nullptr;
}

}  // namespace Tovu
