// The battle's rosters: the saved allies and the enemy roster of the level,
// buying and summoning pieces, and saving the player's roster.
#include <algorithm>

#include <fmt/format.h>

#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "foundation/SaturatingInt.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/base/Constant.h"
#include "game/core/battle/BattleController.h"
#include "game/core/battle/BattleLinks.h"
#include "game/core/battle/EnemyGenerator.h"
#include "game/core/camera/CameraController.h"
#include "game/core/data/ChessContainerSO.h"
#include "game/core/data/LevelDataSO.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "game/core/save/DataManager.h"
#include "platform/Log.h"

namespace Tovu {

using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using platform::Quaternion;
using platform::Vector3;

namespace {

const char* kindName(ChessType t) { return t == ChessType::MELEE ? "melee" : "ranged"; }

// A new fighter of that catalogue entry under `parent`, or nullptr (logged) when
// the catalogue or the fighter library has no such piece.
AICharacter* spawnPiece(const ChessContainerSO* catalogue, int level, ChessType type, const Vector3& position,
                        const Quaternion& rotation, platform::GameObject* parent) {
    // A null catalogue and a piece missing from the catalogue both leave info null, so the two
    // cases share one logged exit and callers only have to test the returned pointer.
    const ChessInfo* info = catalogue ? catalogue->GetChess(level, type) : nullptr;
    if (!info) {
        platform::Debug::LogError(fmt::format("BattleController: no {} piece of level {} in the catalogue \"{}\"",
                                              kindName(type), level, catalogue ? catalogue->name : ""));
        return nullptr;
    }
    FighterPrefabs* prefabs = FighterPrefabs::Instance();
    AICharacter* fighter = prefabs ? prefabs->Spawn(info->chessObject, position, rotation, parent) : nullptr;
    if (!fighter) platform::Debug::LogError("BattleController: the fighter \"" + info->chessObject + "\" cannot be made");
    return fighter;
}

// A template that runs the course too gets its runner set up first.
void initRunner(AICharacter& fighter) { links::initializeRunner(fighter); }

// The effect belongs to AllyCharacter, so any other kind of fighter passes through silently; the
// cast is what lets callers hand over the plain AICharacter they got from spawnPiece.
void playMergeEffect(AICharacter& fighter, int index) {
    if (auto* ally = dynamic_cast<AllyCharacter*>(&fighter)) ally->PlayMergeEffect(index);
}

void playUpgradeSound() {
    if (auto* audio = AudioManager::Instance()) audio->PlayOneShot("upgrade_chess", 1, 0);
}

// Both the authored slots and the generated roster end here. An entry's index is a position in
// gridEnemy, so that list must be filled before the call. A bad tile or a failed spawn drops that
// one piece and the loop goes on with the rest.
void spawnEnemies(BattleController& battle, const std::vector<ChessStats>& roster) {
    const auto& gridEnemy_ = battle.gridEnemy();
    for (const ChessStats& s : roster) {
        Tiled* tile = s.index >= 0 && s.index < static_cast<int>(gridEnemy_.size())
                          ? gridEnemy_[static_cast<std::size_t>(s.index)].get()
                          : nullptr;
        if (!tile) {
            platform::Debug::LogError(
                fmt::format("BattleController: the enemy tile {} does not exist; the piece is left out", s.index));
            continue;
        }
        AICharacter* enemy = spawnPiece(battle.enemyContainer, s.level, s.type, tile->transform().position(),
                                        Quaternion::identity(), &battle.gameObject());
        if (!enemy) continue;
        // The half turn is local, so it is measured from the battle object the enemy hangs under
        // and follows the battle when that is placed with another heading.
        enemy->transform().setLocalRotation(Quaternion::Euler(0, 180, 0));
        // Initialize runs before PrepareBattle, and the piece joins enemyCrowd after both, so
        // whoever walks the crowd does not meet an enemy from this loop that is half set up.
        enemy->Initialize();
        enemy->PrepareBattle(&battle);
        battle.enemyCrowd.push_back(enemy);
    }
}

}  // namespace

// The order matters here: chessManager_ has to be set and both crowds emptied before the two spawn
// calls, because the spawns read the roster and append to the crowds.
void BattleController::Initialize() {
    battleStartSubscription_ = links::subscribeBattleStart(*this);
    if (auto* cc = CameraController::Instance()) cam_ = cc->mainCamera;
    PlayerPrefsUtil::countShowSupply(davazi::sdk::saturatingIncrement(PlayerPrefsUtil::countShowSupply()));
    links::hideSupplyCoin(*this);
    DataManager* dm = DataManager::Instance();
    // This points into the DataManager's own roster, not at a copy. Without a DataManager it stays
    // null: SpawnAlly then places nobody and a generated enemy is drawn against an empty roster.
    chessManager_ = dm ? &dm->chessManager : nullptr;
    allyCrowd.clear();
    enemyCrowd.clear();

    // The enemy grid goes first because its CreateGrid call clears the grid manager's old state,
    // while SpawnAlly's call only appends. Swapped, the clearing would empty gridAll of the allied
    // tiles, and DeactiveGrid would no longer reach them.
    SpawnEnemy();
    SpawnAlly();

    // A run level stops with grids and pieces in place; the start modules keep their state and
    // PrepareBattle is not called from here.
    if (Constant::IsRunLevel()) return;
    for (auto& m : m_ModulesStart)
        if (platform::GameObject* o = m.get()) o->SetActive(false);
    PrepareBattle();
}

void BattleController::SpawnEnemy() {
    gridEnemy_.clear();
    GridManager* grid = gridManager.get();
    platform::GameObject* anchor = enemyAnchor.get();
    // The two flags are clearOld and visible, so the enemy tiles exist for placing but stay
    // hidden. Tiles come back in index order, which makes position i of gridEnemy_ the tile with
    // index i.
    if (grid && anchor)
        for (Tiled* t : grid->CreateGrid(anchor->transform(), true, false)) gridEnemy_.push_back(t->handle<Tiled>());

    const int level = GameRes::GetLevel(Level_type::Normal);
    // Levels count from 1 while the table counts from 0. With 10 authored levels, level 10 reads
    // entry 9 and level 11 is generated; a level below 1 or a missing table is generated too.
    if (!levelData || static_cast<int>(levelData->levels.size()) < level || level < 1) {
        GenerateEnemyLevel();
        return;
    }
    std::vector<ChessStats> roster;
    for (const Slots& s : levelData->levels[static_cast<std::size_t>(level - 1)].slots)
        roster.emplace_back(s.chessType, s.level, s.index);
    spawnEnemies(*this, roster);
}

void BattleController::GenerateEnemyLevel() {
    static const ChessManager kNoPlayer;
    const ChessManager& player = chessManager_ ? *chessManager_ : kNoPlayer;
    const ChessManager roster =
        EnemyGenerator::EnemyRoster(player, enemyContainer, static_cast<int>(gridEnemy_.size()));
    spawnEnemies(*this, roster.chessPieces);
}

void BattleController::SpawnAlly() {
    gridAlly_.clear();
    GridManager* grid = gridManager.get();
    platform::GameObject* anchor = allyAnchor.get();
    if (grid && anchor)
        for (Tiled* t : grid->CreateGrid(anchor->transform(), false, false)) gridAlly_.push_back(t->handle<Tiled>());
    if (!chessManager_) return;
    // A copy: the walk does not depend on what placing a piece does to the roster.
    const std::vector<ChessStats> pieces = chessManager_->chessPieces;
    for (const ChessStats& s : pieces) {
        Tiled* tile = s.index >= 0 && s.index < static_cast<int>(gridAlly_.size())
                          ? gridAlly_[static_cast<std::size_t>(s.index)].get()
                          : nullptr;
        // A tile whose character is set counts as taken, so when two saved pieces name the same
        // tile the one placed earlier in roster order keeps it.
        if (!tile || tile->character) {
            platform::Debug::LogError(fmt::format(
                "BattleController: the saved piece on tile {} has no free tile there; it is left out", s.index));
            continue;
        }
        // The piece is made at the origin, gets its runner set up, and is moved onto its tile
        // before AddAlly receives it.
        AICharacter* ally = spawnPiece(allyContainer, s.level, s.type, Vector3{}, Quaternion::identity(), &gameObject());
        if (!ally) continue;
        initRunner(*ally);
        ally->transform().setPosition(tile->transform().position());
        AddAlly(tile, ally);
    }
}

// Adds a level 1 piece on the first tile GetEmptySlot offers, or stores it as a reinforcement when
// the grid is full. No price is checked or taken here, so the caller has to settle payment first.
void BattleController::BuyAlly(ChessType type) {
    Tiled* tile = GetEmptySlot();
    if (!tile) {
        // Paid for already (gold or an ad): kept for a later summon.
        if (DataManager* dm = DataManager::Instance()) {
            // The index 0 reserves no tile: SummonAlly finds a reinforcement by type and level and
            // asks GetEmptySlot for the tile.
            dm->AddReinforcement(ChessStats(type, 1, 0));
            // Saved at once because this branch returns before the SaveInfoChess call at the end.
            dm->SaveChessData();
        }
        platform::Debug::Log(fmt::format("BattleController: no free tile for a new {} piece; it joins the reinforcements",
                                         kindName(type)));
        // The type is written with its namespace because inside the class the plain name
        // BattlePanel means the member function called on the same line.
        if (Tovu::BattlePanel* panel = BattlePanel()) links::updateInventory(*panel);
        return;
    }
    playUpgradeSound();
    AICharacter* ally = spawnPiece(allyContainer, 1, type, Vector3{}, Quaternion::identity(), &gameObject());
    if (!ally) return;
    initRunner(*ally);
    playMergeEffect(*ally, 2);
    ally->transform().setPosition(tile->transform().position());
    if (Tovu::BattlePanel* panel = BattlePanel()) links::updateDisplay(*panel);
    AddAlly(tile, ally);
    // Saving comes after AddAlly because the roster is rebuilt from the pieces on the grid; saved
    // earlier, the new piece would be left out.
    SaveInfoChess();
}

// Turns one stored reinforcement into a piece on the grid. Every check that can fail, including
// the spawn itself, comes before the list is touched, so a summon that returns early costs the
// player nothing.
void BattleController::SummonAlly(const ChessStats& wanted) {
    Tiled* tile = GetEmptySlot();
    if (!tile) return;  // the reinforcement stays
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    auto& list = dm->chessManager.reinforcement;
    // The first entry of equal type and level is taken and its index is ignored. With two level 3
    // melee entries, one call uses up one and leaves the other.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ChessStats& s) { return s.type == wanted.type && s.level == wanted.level; });
    if (it == list.end()) {
        platform::Debug::LogError(fmt::format("BattleController: no {} reinforcement of level {} to summon",
                                              kindName(wanted.type), wanted.level));
        return;
    }
    AICharacter* ally =
        spawnPiece(allyContainer, wanted.level, wanted.type, Vector3{}, Quaternion::identity(), &gameObject());
    if (!ally) return;  // the reinforcement stays
    // The entry goes before SaveInfoChess, so the saved roster does not hold the piece both on the
    // grid and in reserve. The argument may refer to an element of this same list, so it must not
    // be read after the erase.
    list.erase(it);
    playUpgradeSound();
    initRunner(*ally);
    playMergeEffect(*ally, 2);
    AddAlly(tile, ally);
    ally->transform().setPosition(tile->transform().position());
    if (Tovu::BattlePanel* panel = BattlePanel()) links::updateDisplay(*panel);
    SaveInfoChess();
}

// Every piece that stood on the grid (fallen ones as they were when the fight
// started), with the roster's reinforcements and highest levels.
void BattleController::SaveInfoChess() { links::storeRosterFromGrid(*this); }

// Both accessors forward to EnemyGenerator, so a text written through the battle is the one
// EnemyRoster tries to replay next.
std::string BattleController::enemyDataPref() const { return EnemyGenerator::enemyDataPref(); }
void BattleController::setEnemyDataPref(const std::string& value) { EnemyGenerator::enemyDataPref(value); }

}  // namespace Tovu
