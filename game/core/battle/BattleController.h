#pragma once
// The battle of one level: the two grids, the allied and enemy fighters, the
// drag and merge of the preparation, the start of the fight on the player's
// request, the running health sums, and the end of the fight with its
// bookkeeping once one side has no fighter left.
//
// Roster operations (spawning the saved allies and the enemy roster, buying,
// summoning, saving) are in BattleRoster.cpp; the grid (AddAlly, GetEmptySlot,
// IsFullChess, RemoveAlly, the merge), the drag, the fight's start and finish
// in BattleController.cpp; what the battle calls of the game around it in
// BattleLinks.h.
#include <string>
#include <vector>

#include "game/core/base/ChessType.h"
#include "game/core/battle/GridManager.h"
#include "game/core/battle/Tiled.h"
#include "game/core/fighter/FighterBattle.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace platform {
class Camera;
class ParticleSystem;
}  // namespace platform

namespace Tovu {

class AICharacter;
class BattlePanel;
struct ChessManager;
class SupplyCoin;
class AirSupport;
struct ChessStats;
struct DamageInfo;
struct ChessContainerSO;
struct LevelDataSO;

class BattleController : public platform::Copyable<BattleController>, public FighterBattle {
public:
    using FighterList = std::vector<AICharacter*>;

    // Objects of the template switched off when a battle level is initialised.
    std::vector<platform::Handle<platform::GameObject>> m_ModulesStart;
    // Every allied piece placed on the grid, in order of placement; pieces stay
    // in it when they fall in the fight (their handles then test as absent:
    // allyRecords() still knows what they were).
    std::vector<platform::Handle<AICharacter>> allyCrowd;
    // The allies still fighting (made at the fight's start) and the enemies
    // still fighting. A fighter leaves its list when it dies, before its
    // object goes, so every entry is live. Walks take a copy: a death or the
    // end of the fight inside a walk changes the list, never the walk.
    FighterList allyFighter;
    FighterList enemyCrowd;
    // Its children mark where in-world ad boards stand.
    platform::Handle<platform::GameObject> adsMixGroup;
    platform::Handle<GridManager> gridManager;
    // Camera marks: the preparation of a run level, the fight.
    platform::Handle<platform::GameObject> cameraPos;
    platform::Handle<platform::GameObject> cameraPos2;
    // The parents of the allied and the enemy grid.
    platform::Handle<platform::GameObject> allyAnchor;
    platform::Handle<platform::GameObject> enemyAnchor;
    platform::Handle<SupplyCoin> supplyCoin;
    platform::Handle<AirSupport> airSupport;
    // Played where the special fighter vanishes at the end.
    platform::Handle<platform::ParticleSystem> respawnFX;
    // The level table and catalogues (the game data's, never owned here).
    const LevelDataSO* levelData = nullptr;
    const ChessContainerSO* allyContainer = nullptr;
    const ChessContainerSO* enemyContainer = nullptr;
    const ChessContainerSO* specialContainer = nullptr;
    // The air-support fighter was accepted.
    bool hasCallSupport = false;
    // The battle's ground, a plane of `groundSize` about its object: the
    // fighters' navigation mesh is built from it when the battle is made.
    platform::Handle<platform::GameObject> ground;
    platform::Vector2 groundSize{60, 60};

    BattleController();
    BattleController(const BattleController& other);

    void remapReferences(const platform::CloneMap& map) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- Rosters ---
    // Once per level, by the level controller: subscribes StartBattle to
    // GameManager::onBattleStart, spawns the enemies and the saved allies,
    // and on a battle level runs PrepareBattle.
    void Initialize();
    void SpawnEnemy();
    void GenerateEnemyLevel();
    void SpawnAlly();
    // Appends to allyCrowd, initialises and prepares the fighter, puts it on
    // the tile; refreshes the buy buttons once the battle screen is known.
    void AddAlly(Tiled* slot, AICharacter* character);
    // The first allied tile, in index order, without a piece; nullptr when none.
    Tiled* GetEmptySlot() const;
    bool IsFullChess() const;
    void BuyAlly(ChessType type);
    void SummonAlly(const ChessStats& wanted);
    void RemoveAlly(AICharacter* character);
    // The roster's pieces become those of allyCrowd (level above 0), stored
    // under "chess_info".
    void SaveInfoChess();
    // The stored enemy roster "chess_enemy_pref".
    std::string enemyDataPref() const;
    void setEnemyDataPref(const std::string& value);

    // What a piece of allyCrowd is for the roster: a piece that fell in the
    // fight (its object is gone) as it was when the fight started.
    struct PieceRecord {
        ChessType chessType = ChessType::MELEE;
        int level = 0;
        int index = 0;
    };
    // Every piece of allyCrowd, in order.
    std::vector<PieceRecord> allyRecords() const;

    // --- Preparation, fight and finish (BattleController.cpp) ---
    void PrepareBattle();
    void StartBattle();
    void OnAllyTakeDamage(const DamageInfo& info) override;
    void OnEnemyTakeDamage(const DamageInfo& info) override;
    void OnAllyDie(AICharacter* fighter) override;
    void RemoveEnemy(AICharacter* fighter) override;

    // What the fighters read of the battle.
    platform::Component* BattleComponent() override { return this; }
    const std::vector<AICharacter*>& AllyFighters() const override { return allyFighter; }
    const std::vector<AICharacter*>& EnemyFighters() const override { return enemyCrowd; }
    void FinishBattle(bool isWin);
    void CallSupply();
    void ReinforcementPatrol();
    void CallSuport();
    void AcceptSupport();

    // --- Grid (BattleController.cpp) ---
    // Marks every pair of equal pieces (true), or stops every mark (false);
    // true when a merge is possible.
    bool Check4Merge(bool turnOn);
    // Raises the roster's highest level of the piece's kind when the piece
    // is above it, and announces the new piece.
    void CheckUnlockChess(AICharacter* chess);
    // The grids: the enemy one made afresh (the children of the grid manager
    // cleared), then the allied one, both hidden.
    void createEnemyGrid();
    void createAllyGrid();
    // A piece of the catalogue placed as the rosters place them: an enemy on
    // enemy tile `index`, turned 180 degrees, initialised, prepared and
    // appended to enemyCrowd; an ally at allied tile `index` through
    // AddAlly. nullptr (logged) when the catalogue has no such piece or the
    // tile does not exist.
    AICharacter* spawnEnemyPiece(int level, ChessType type, int index);
    AICharacter* spawnAllyPiece(int level, ChessType type, int index);

    // The drop of `chess` onto `target` (Tiled::Merge): onto an empty tile it
    // moves there; onto an equal piece both become one of the next level;
    // onto any other piece nothing happens. True when `chess` left its tile.
    bool mergeOnto(Tiled& target, AICharacter& chess);

    // The battle screen, known once the preparation has shown it.
    Tovu::BattlePanel* BattlePanel() const;
    const std::vector<platform::Handle<Tiled>>& gridAlly() const { return gridAlly_; }
    const std::vector<platform::Handle<Tiled>>& gridEnemy() const { return gridEnemy_; }
    AICharacter* characterSupport() const;
    ChessManager* chessManager() const { return chessManager_; }

    float totalAllyHealth() const { return totalAllyHealth_; }
    float totalEnemyHealth() const { return totalEnemyHealth_; }
    float currentAllyHealth() const { return currentAllyHealth_; }
    float currentEnemyHealth() const { return currentEnemyHealth_; }
    // currentEnemyHealth / totalEnemyHealth, both clamped at 0 first; 0 when
    // the total is 0.
    float enemyHealthLeft() const;

    // The drag state.
    Tiled* currentTileSelect() const { return currentTileSelect_.get(); }
    bool isTouched() const { return isTouched_; }

private:
    void updateDrag();
    void dropSelected();
    platform::Routine preparation(float wait);
    // A run level's crowd walks onto the grid: as many runners as there are
    // empty tiles take one each, the others become stored pieces.
    void walkCrowdOntoGrid(int emptyTiles);
    platform::Routine celebrateLater();
    void celebrate(const FighterList& side);
    void removeFromAllyCrowd(AICharacter* fighter);
    void storeRoster();
    void snapshotAllyRecords();

    platform::Handle<AICharacter> characterSupport_;
    ChessManager* chessManager_ = nullptr;
    std::vector<platform::Handle<Tiled>> gridAlly_;
    std::vector<platform::Handle<Tiled>> gridEnemy_;
    platform::Handle<platform::Component> battlePanel_;  // the battle screen
    float totalEnemyHealth_ = 0;
    float totalAllyHealth_ = 0;
    float currentAllyHealth_ = 0;
    float currentEnemyHealth_ = 0;
    platform::Handle<platform::Camera> cam_;
    platform::Handle<Tiled> currentTileSelect_;
    bool isTouched_ = false;
    platform::SubscriptionId battleStartSubscription_ = 0;
    std::vector<std::pair<platform::Handle<AICharacter>, PieceRecord>> fightStartRecords_;
};

}  // namespace Tovu
