/*
 * Reads the thirteen JSON texts of the game's data into one GameData, then checks the references
 * that run between them. Load passes each path to readInto, which fetches the text and gives it to
 * that text's own reader; once all of them are parsed, Checker walks the assembled set. Readers
 * and Checker report a problem by throwing, so the first one ends the load, and Load turns the
 * exception into the result's error string.
 */
#include "game/core/data/GameData.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "game/core/data/TrapAnimations.h"
#include "platform/Resources.h"

namespace Tovu {

using data::DataError;
using data::fileNameOf;

namespace {

// Each path is used twice: as the key handed to the text source and, through fileNameOf, as the
// file named in an error. A new path also needs an entry in Files() and a readInto line in Load.
const std::string kArena = "game/arena";
const std::string kAnimators = "game/animators";
const std::string kFighters = "game/fighters";
const std::string kCatalogues = "game/catalogues";
const std::string kLevels = "game/levels";
const std::string kScreens = "game/screens";
const std::string kSounds = "game/sounds";
const std::string kWheel = "game/wheel";
const std::string kChests = "game/chests";
const std::string kModules = "game/modules";
const std::string kThemes = "game/themes";
const std::string kWaves = "game/waves";
const std::string kTreasure = "game/treasure";

// The animation names the game's code asks a fighter's controller for.
constexpr const char* kMoveAmount = "MoveAmount";
constexpr const char* kIsFloating = "IsFloating";
constexpr const char* kVictory = "Victory";
constexpr const char* kAttack = "Attack";
constexpr const char* kTriggerSkill = "TriggerSkill";
// A zero-based index into a controller's layers, so a controller needs at least two layers.
constexpr int kAttackLayer = 1;
// The air-support fighter comes in these levels.
constexpr int kSpecialLowest = 5;
// Both ends are included: levels 5, 6, 7, 8 and 9 must exist.
constexpr int kSpecialHighest = 9;

// Checks rules that need more than one data file, or a file and the names fixed in code. It only
// reads the set, and each check throws at the first mismatch.
class Checker {
public:
    explicit Checker(const GameData& d) : d_(d) {}

    // The order decides which problem is reported when a data set has several.
    void run() {
        fighters();
        drivenModels();
        catalogues();
        levels();
        wheel();
        waves();
    }

private:
    // Being noreturn, it lets callers use a pointer straight after a null check that ends in fail,
    // with no else branch.
    [[noreturn]] static void fail(const std::string& path, std::string field, const std::string& problem) {
        throw DataError(fileNameOf(path), std::move(field), problem);
    }

    // Both name and type must match: a "MoveAmount" declared as a Bool counts as missing, which is
    // why the messages say "lacks the Float".
    bool hasParameter(const platform::AnimatorControllerData& c, const char* name,
                      platform::AnimatorParameterType type) const {
        const auto* p = findParameter(c, name);
        return p && p->type == type;
    }

    // An empty clip name means no sound and passes. The error is filed under the fighters path, so
    // this helper suits fighter fields only.
    void effect(const std::string& clip, const std::string& field) const {
        if (!clip.empty() && !d_.sounds.findEffect(clip))
            fail(kFighters, field, fmt::format("unknown sound effect \"{}\" (not in {})", clip, fileNameOf(kSounds)));
    }

    // Resolves each template's controller first, since every later check on that template looks
    // inside it. The `at` prefix builds the field path for errors, such as
    // fighters[3].weapon.moveSets[0].activeSound.
    void fighters() const {
        for (std::size_t i = 0; i < d_.fighters.fighters.size(); ++i) {
            const FighterTemplate& f = d_.fighters.fighters[i];
            const std::string at = fmt::format("fighters[{}]", i);
            const auto* c = d_.animators.find(f.animatorController);
            if (!c)
                fail(kFighters, at + ".animatorController",
                     fmt::format("unknown animator controller \"{}\"", f.animatorController));
            // This must stay ahead of the indexing below. With kAttackLayer at 1, a controller of
            // one layer gives 1 <= 1 and is refused; one of two layers passes.
            if (c->layers.size() <= kAttackLayer)
                fail(kFighters, at + ".animatorController",
                     fmt::format("\"{}\" has no layer {} for the attack moves", c->name, kAttackLayer));
            const auto& attackLayer = c->layers[kAttackLayer];
            if (!hasParameter(*c, kMoveAmount, platform::AnimatorParameterType::Float))
                fail(kFighters, at + ".animatorController", fmt::format("\"{}\" lacks the Float \"{}\"", c->name, kMoveAmount));
            // Only allies need this parameter; an enemy's controller may go without it.
            if (f.kind == FighterKind::AllyCharacter && !hasParameter(*c, kIsFloating, platform::AnimatorParameterType::Bool))
                fail(kFighters, at + ".animatorController", fmt::format("\"{}\" lacks the Bool \"{}\"", c->name, kIsFloating));
            // The victory state may sit on any layer, unlike the attack states, which are looked
            // up on the attack layer alone.
            if (!findStateOnAnyLayer(*c, kVictory))
                fail(kFighters, at + ".animatorController", fmt::format("\"{}\" lacks the state \"{}\"", c->name, kVictory));
            // A LongHand fighter is checked for the one fixed state "Attack" instead of the state
            // each move names. Its moves therefore skip the state and event checks in the loop
            // below.
            if (f.animatorHandle == AnimatorHandleKind::LongHand) {
                if (!findState(attackLayer, kAttack))
                    fail(kFighters, at + ".animatorController",
                         fmt::format("\"{}\" lacks the state \"{}\" on layer {}", c->name, kAttack, kAttackLayer));
                effect(f.activeSound, at + ".activeSound");
            }
            for (std::size_t m = 0; m < f.weapon.moveSets.size(); ++m) {
                const MoveSetInfo& move = f.weapon.moveSets[m];
                const std::string mat = fmt::format("{}.weapon.moveSets[{}]", at, m);
                if (f.animatorHandle == AnimatorHandleKind::AIAnimator) {
                    const auto* state = findState(attackLayer, move.animationName);
                    if (!state)
                        fail(kFighters, mat + ".animationName",
                             fmt::format("unknown state \"{}\" on layer {} of \"{}\"", move.animationName, kAttackLayer, c->name));
                    // The hit lands at this event; a clip without it never deals damage.
                    const bool hits = std::any_of(state->clip.events.begin(), state->clip.events.end(),
                                                  [](const auto& e) { return e.functionName == kTriggerSkill; });
                    if (!hits)
                        fail(kFighters, mat + ".animationName",
                             fmt::format("the clip of \"{}\" has no \"{}\" event", move.animationName, kTriggerSkill));
                }
                // Move sounds are checked for both animator handle kinds, so these calls stay
                // outside the AIAnimator branch.
                effect(move.activeSound, mat + ".activeSound");
                effect(move.impactSound, mat + ".impactSound");
            }
        }
    }

    // The models outside the fighter templates whose animator the code drives:
    // each needs its controller, with what the code sets or plays on it.
    void drivenModels() const {
        const std::string& carrier = d_.arena.supplyCarrierController;
        const std::string at = "supplyCoin.animatorController";
        // An empty name is caught before the lookup so that the message can say why a controller
        // is needed here, instead of reporting an unknown "".
        if (carrier.empty())
            fail(kArena, at, fmt::format("the carrier's walk sets \"{}\": expected its animator controller", kMoveAmount));
        const auto* c = d_.animators.find(carrier);
        if (!c) fail(kArena, at, fmt::format("unknown animator controller \"{}\"", carrier));
        if (!hasParameter(*c, kMoveAmount, platform::AnimatorParameterType::Float))
            fail(kArena, at, fmt::format("\"{}\" lacks the Float \"{}\"", c->name, kMoveAmount));
        // The trap table is part of the code, not of a data file, so no authored entry can be
        // blamed. The error points at the controllers list as a whole and names the trap in its
        // text.
        for (const TrapAnimation& trap : kTrapAnimations) {
            const auto* t = d_.animators.find(trap.controller);
            if (!t)
                fail(kAnimators, "controllers",
                     fmt::format("no controller \"{}\" for the trap {}", trap.controller, trap.trap));
            if (!findStateOnAnyLayer(*t, trap.state))
                fail(kAnimators, "controllers",
                     fmt::format("\"{}\" lacks the state \"{}\" that {} plays", t->name, trap.state, trap.trap));
        }
    }

    // Level and type are written both in the catalogue entry and in the fighter template, and this
    // keeps the two copies equal. An entry of level 3 that names a template of level 2 fails, as
    // does an ally template in the enemy catalogue.
    void container(const ChessContainerSO& c, FighterKind kind) const {
        for (std::size_t i = 0; i < c.container.size(); ++i) {
            const ChessInfo& info = c.container[i];
            const std::string at = fmt::format("containers.{}[{}].chessObject", c.name, i);
            const FighterTemplate* f = d_.fighters.find(info.chessObject);
            if (!f) fail(kCatalogues, at, fmt::format("unknown fighter template \"{}\"", info.chessObject));
            if (f->level != info.level || f->chessType != info.type)
                fail(kCatalogues, at,
                     fmt::format("\"{}\" is level {} of type {}, the entry says level {} of type {}", f->id, f->level,
                                 static_cast<int>(f->chessType), info.level, static_cast<int>(info.type)));
            if (f->kind != kind)
                fail(kCatalogues, at,
                     fmt::format("\"{}\" is not an {}", f->id,
                                 kind == FighterKind::AllyCharacter ? "AllyCharacter" : "EnemyCharacter"));
        }
    }

    // Levels 1 to `top` of both kinds, with no entry beyond a gap.
    void unbroken(const ChessContainerSO& c, const char* member) const {
        // Relies on topLevel stopping at the first missing level of a type: with levels 1, 2 and 4
        // it gives 2, and the entry of level 4 is refused.
        for (const ChessInfo& info : c.container) {
            if (info.level > c.topLevel(info.type))
                fail(kCatalogues, "containers." + c.name,
                     fmt::format("has level {} of type {} but misses a lower level (the {})", info.level,
                                 static_cast<int>(info.type), member));
        }
    }

    // Sets only a lower bound: a catalogue that reaches beyond `top` passes. `member` is the field
    // name in the code, shown beside the catalogue's authored name.
    void covers(const ChessContainerSO& c, const char* member, int top, ChessType type) const {
        if (c.topLevel(type) < top)
            fail(kCatalogues, "containers." + c.name,
                 fmt::format("covers type {} up to level {}: expected levels 1 to {} (the {})", static_cast<int>(type),
                             c.topLevel(type), top, member));
    }

    // The piece catalogue shows one card per entry: melee levels 1, 2, ... in
    // the first half, ranged in the second, and finds the card of a level by
    // its index. Each card's sprite is named after its template, which the
    // unlock card and the wheel name as "Melee{:02}" / "Ranger{:02}".
    void cardLayout(const ChessContainerSO& c) const {
        // Worked example with six entries: half is 3, so index 2 must be melee level 3, named
        // "Melee03", and index 3 starts the ranged half at level 3 - 3 + 1 = 1, named "Ranger01".
        const std::size_t half = c.container.size() / 2;
        if (c.container.size() % 2 != 0)
            fail(kCatalogues, "containers." + c.name,
                 "expected as many melee as ranged entries (the piece catalogue splits it in halves)");
        for (std::size_t i = 0; i < c.container.size(); ++i) {
            const ChessInfo& info = c.container[i];
            const bool melee = i < half;
            const int level = static_cast<int>(melee ? i : i - half) + 1;
            const std::string at = fmt::format("containers.{}[{}]", c.name, i);
            if (info.type != (melee ? ChessType::MELEE : ChessType::RANGER) || info.level != level)
                fail(kCatalogues, at,
                     fmt::format("expected the {} piece of level {} (card {} of the piece catalogue)",
                                 melee ? "melee" : "ranged", level, i));
            const std::string name = fmt::format("{}{:02}", melee ? "Melee" : "Ranger", level);
            // The name is tested after type and level, so by now position, entry and expected
            // template name all describe the same piece.
            if (info.chessObject != name)
                fail(kCatalogues, at + ".chessObject",
                     fmt::format("expected the template \"{}\": its card sprite is named after it", name));
        }
    }

    // The container calls come first, so the coverage checks work on entries already known to
    // match their templates. The special catalogue gets no unbroken call because its required
    // levels start at 5, not 1; the loop at the end checks them one by one.
    void catalogues() const {
        const ChessCatalogues& cat = d_.catalogues;
        container(cat.allyContainer, FighterKind::AllyCharacter);
        container(cat.enemyContainer, FighterKind::EnemyCharacter);
        container(cat.specialContainer, FighterKind::AllyCharacter);
        container(cat.chessContainer, FighterKind::AllyCharacter);
        unbroken(cat.allyContainer, "allyContainer");
        unbroken(cat.enemyContainer, "enemyContainer");
        unbroken(cat.chessContainer, "chessContainer");
        for (ChessType type : {ChessType::MELEE, ChessType::RANGER}) {
            // Merges end at the top of their catalogue; the enemy generator and
            // the wheel's piece ask for at least level 2.
            const int top = std::max(cat.chessContainer.topLevel(type), 2);
            // If the merge catalogue's melee run ends at 6, allies and enemies must both reach
            // melee 6. If it ends at 1, std::max still demands level 2 from them, while the merge
            // catalogue itself needs only level 1.
            covers(cat.chessContainer, "chessContainer", 1, type);
            covers(cat.allyContainer, "allyContainer", top, type);
            covers(cat.enemyContainer, "enemyContainer", top, type);
        }
        cardLayout(cat.allyContainer);
        cardLayout(cat.chessContainer);
        for (int level = kSpecialLowest; level <= kSpecialHighest; ++level)
            if (!cat.specialContainer.GetChess(level, ChessType::MELEE))
                fail(kCatalogues, "containers." + cat.specialContainer.name,
                     fmt::format("misses the melee fighter of level {} (the specialContainer needs levels {} to {})",
                                 level, kSpecialLowest, kSpecialHighest));
    }

    void levels() const {
        // The reader of the level table sees only its own text, so the size of the grid has to be
        // compared here.
        const int tiles = d_.arena.tileCount();
        for (std::size_t i = 0; i < d_.levelData.levels.size(); ++i) {
            const auto& slots = d_.levelData.levels[i].slots;
            for (std::size_t s = 0; s < slots.size(); ++s) {
                const std::string at = fmt::format("levels[{}].slots[{}]", i, s);
                // Only the upper bound is tested, since readLevelData already refuses a negative
                // index. With 15 tiles, 14 is the last index accepted.
                if (slots[s].index >= tiles)
                    fail(kLevels, at + ".index",
                         fmt::format("expected a tile of the enemy grid, 0 to {} ({})", tiles - 1, fileNameOf(kArena)));
                if (!d_.catalogues.enemyContainer.GetChess(slots[s].level, slots[s].chessType))
                    fail(kLevels, at + ".level",
                         fmt::format("no enemy of level {} and type {} in the enemy catalogue", slots[s].level,
                                     static_cast<int>(slots[s].chessType)));
            }
        }
    }

    void wheel() const {
        const auto& pieces = d_.wheel.wheelPieces;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Level and type are checked for CHARACTER rewards alone; other slices pass whatever
            // those two fields hold.
            if (pieces[i].rewardType != RewardType::CHARACTER) continue;
            if (!d_.catalogues.allyContainer.GetChess(pieces[i].level, pieces[i].chessType))
                fail(kWheel, fmt::format("wheelPieces[{}].level", i),
                     fmt::format("no allied piece of level {} and type {}", pieces[i].level,
                                 static_cast<int>(pieces[i].chessType)));
        }
    }

    // Each chaser needs a known controller with the Float that drives its walk, under the same
    // rule as the supply carrier.
    void waves() const {
        const auto& chasers = d_.waves.factoryConfig.enemyContainer;
        for (std::size_t i = 0; i < chasers.size(); ++i) {
            const std::string at = fmt::format("factoryConfig.enemyContainer[{}].animatorController", i);
            const auto* c = d_.animators.find(chasers[i].animatorController);
            if (!c) fail(kWaves, at, fmt::format("unknown animator controller \"{}\"", chasers[i].animatorController));
            if (!hasParameter(*c, kMoveAmount, platform::AnimatorParameterType::Float))
                fail(kWaves, at, fmt::format("\"{}\" lacks the Float \"{}\"", c->name, kMoveAmount));
        }
        const std::size_t modules = d_.modules.modulesContainer.backwardLevels.size();
        // The counts must be equal, so a surplus entry is refused just like a missing one.
        if (d_.waves.backwardLevels.size() != modules)
            fail(kWaves, "backwardLevels",
                 fmt::format("expected {} entries, one per backward level of {}", modules, fileNameOf(kModules)));
    }

    // Held by reference, so the data set must outlive the checker. Load meets this with a
    // temporary Checker that is gone at the end of its statement.
    const GameData& d_;
};

// Gives the reader the file name along with the text, so that its errors can name the file. `into`
// is assigned only after the reader has returned.
template <class T, class Reader>
void readInto(const data::TextSource& source, const std::string& path, T& into, Reader reader) {
    const std::string file = fileNameOf(path);
    std::optional<std::string> text = source(path);
    // No text at all means the file is missing, and the field stays empty because the problem
    // concerns the whole file. An empty text is still a text and goes on to the reader.
    if (!text) throw DataError(file, "", "missing file");
    into = reader(*text, file);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order mirrors the readInto calls in Load and must be kept in step by hand.
const std::vector<std::string>& GameData::Files() {
    static const std::vector<std::string> files = {kArena,  kAnimators, kFighters, kCatalogues, kLevels,
                                                   kScreens, kSounds,   kWheel,    kChests,     kModules,
                                                   kThemes,  kWaves,    kTreasure};
    return files;
}

// Goes through the overload below, so the shipped data and a caller's own source meet the same
// readers and checks.
GameDataResult GameData::Load() {
    return Load([](const std::string& path) { return platform::Resources::LoadText(path); });
}

// Everything is read into the local `d`, which reaches the result only after the last check, so a
// failure leaves result.data empty.
GameDataResult GameData::Load(const data::TextSource& source) {
    GameDataResult result;
    GameData d;
    try {
        readInto(source, kArena, d.arena, readBattleArena);
        readInto(source, kAnimators, d.animators, readAnimatorControllers);
        readInto(source, kFighters, d.fighters, readFighterTemplates);
        readInto(source, kCatalogues, d.catalogues, readChessCatalogues);
        readInto(source, kLevels, d.levelData, readLevelData);
        readInto(source, kScreens, d.screens, readScreenList);
        readInto(source, kSounds, d.sounds, readSoundClipTable);
        readInto(source, kWheel, d.wheel, readWheelSlices);
        readInto(source, kChests, d.chestRoom, readChestRoomData);
        readInto(source, kModules, d.modules, readCourseModules);
        readInto(source, kThemes, d.themes, readEnvironmentThemes);
        readInto(source, kWaves, d.waves, readBackwardWaves);
        readInto(source, kTreasure, d.treasure, FindTreasure::readTreasureData);
        // Must follow every read: the checks compare members filled by different files, and an
        // unread one would look like a list with no entries.
        Checker(d).run();
    } catch (const std::exception& e) {
        // Catching std::exception covers errors thrown by the libraries as well as DataError. With
        // data unset, the result converts to false.
        result.error = e.what();
        return result;
    }
    result.data = std::move(d);
    return result;
}

}  // namespace Tovu
