/*
 * Runs one battle from the preparation on the grid to its result. PrepareBattle readies the ally
 * tiles and starts the preparation routine, which opens the panel and allows dragging; StartBattle
 * builds the fight list and activates both sides; reports of damage and death then come in until
 * one side is empty and FinishBattle settles the outcome. Two ally lists must be kept apart:
 * allyCrowd is the roster and keeps its fallen, allyFighter holds those still standing. The
 * special support fighter lives in characterSupport_ and joins only the second.
 */
#include "game/core/battle/BattleController.h"

#include "foundation/SaturatingInt.h"
#include "game/core/battle/AirSupport.h"
#include "game/core/battle/SupplyCoin.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "foundation/PlayerPrefsUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/base/Constant.h"
#include "game/core/battle/BattleLinks.h"
#include "game/core/camera/CameraController.h"
#include "game/core/data/ChessContainerSO.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AICharacter.h"
#include "game/core/fighter/AllyCharacter.h"
#include "game/core/fighter/AnimatorHandle.h"
#include "game/core/fighter/FighterPrefabs.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/world/LayerMask.h"
#include "platform/world/NavMesh.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Physics.h"
#include "platform/world/Tween.h"
#include "sdk_hub/FIRhelper.h"

namespace Tovu {

using davazi::sdk::AdsHelper;
using davazi::sdk::FIRhelper;
using davazi::sdk::GameRes;
using davazi::sdk::Level_type;
using davazi::sdk::PlayerPrefsUtil;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kDragRayLength = 500;
// World height of a dragged piece; dropSelected casts straight down from it to find the tile
// below.
constexpr float kHeldHeight = 1.5f;

int tileMask() { return platform::LayerMask::GetMask("Tile"); }

bool isRunLevel() { return Constant::IsRunLevel(); }

void playSound(const char* clip) {
    if (auto* am = AudioManager::Instance()) am->PlayOneShot(clip, 1, 0);
}

// The look rotation toward `target` on the horizontal plane, as the battle
// turns its survivors: the direction divided by the 3-D distance, its
// vertical part dropped; no rotation when the two points meet.
Quaternion faceOnPlane(const Vector3& from, const Vector3& target) {
    const Vector3 d = target - from;
    const float dist = d.magnitude();
    // For a target 3 units along x and 4 up, the distance is 5 and the direction (0.6, 0.8, 0),
    // which becomes (0.6, 0, 0): the survivor turns but does not tilt.
    Vector3 dir{};
    if (dist > 0.00001f) dir = d / dist;
    dir.y = 0;
    return Quaternion::LookRotation(dir);
}

// Compares addresses only and never reads `item`; an item that is not in the list changes nothing.
template <class T>
void eraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

BattleController::BattleController() = default;
// The memberwise copy takes over the fight lists, the drag state and the subscription id as well;
// remapReferences is what clears them.
BattleController::BattleController(const BattleController& other) = default;

void BattleController::remapReferences(const platform::CloneMap& map) {
    for (auto& m : m_ModulesStart) m = map.remap(m);
    for (auto& a : allyCrowd) a = map.remap(a);
    adsMixGroup = map.remap(adsMixGroup);
    gridManager = map.remap(gridManager);
    cameraPos = map.remap(cameraPos);
    cameraPos2 = map.remap(cameraPos2);
    allyAnchor = map.remap(allyAnchor);
    enemyAnchor = map.remap(enemyAnchor);
    respawnFX = map.remap(respawnFX);
    supplyCoin = map.remap(supplyCoin);
    airSupport = map.remap(airSupport);
    ground = map.remap(ground);
    characterSupport_ = map.remap(characterSupport_);
    for (auto& t : gridAlly_) t = map.remap(t);
    for (auto& t : gridEnemy_) t = map.remap(t);
    // The fight's lists and the drag state belong to one battle: a copy starts without them.
    allyFighter.clear();
    enemyCrowd.clear();
    currentTileSelect_.reset();
    isTouched_ = false;
    // The subscription stays with the source object. With the id kept, destroying the copy would
    // unsubscribe the original.
    battleStartSubscription_ = 0;
    fightStartRecords_.clear();
}

void BattleController::Awake() {
    // The walkable area is a flat plane of groundSize laid at the ground object; without a ground
    // no mesh is built here.
    if (GameObject* g = ground.get()) {
        platform::NavMeshSource source;
        source.addPlane(g->transform(), groundSize);
        platform::NavMesh::Build(source);
    }
}

void BattleController::OnDestroy() {
    // An id of 0 stands for no subscription.
    if (battleStartSubscription_) links::unsubscribeBattleStart(battleStartSubscription_);
    battleStartSubscription_ = 0;
}

Tovu::BattlePanel* BattleController::BattlePanel() const { return links::panelOf(battlePanel_.get()); }
AICharacter* BattleController::characterSupport() const { return characterSupport_.get(); }

// --- Grid ---

void BattleController::AddAlly(Tiled* slot, AICharacter* character) {
    if (!slot || !character) return;
    allyCrowd.push_back(character->handle<AICharacter>());
    character->Initialize();
    character->PrepareBattle(this);
    slot->SetCharacter(character, this);
    // The button animation is asked for only when no two pieces can merge. While there is no panel
    // the merge check is skipped too; preparation() makes up for it once the panel is there.
    if (Tovu::BattlePanel* panel = BattlePanel()) links::showButtonAnim(*panel, !Check4Merge(true));
}

// Tiles are tried in grid order, so pieces fill the grid from its first tile on.
Tiled* BattleController::GetEmptySlot() const {
    for (auto& t : gridAlly_)
        if (Tiled* tile = t.get(); tile && !tile->character) return tile;
    return nullptr;
}

// Both tests are needed. The special fighter takes a tile without joining allyCrowd: with 15
// tiles, 14 roster pieces and the special one, the count alone would still report room. A grid
// that was never created counts as full.
bool BattleController::IsFullChess() const {
    return allyCrowd.size() >= gridAlly_.size() || GetEmptySlot() == nullptr;
}

void BattleController::RemoveAlly(AICharacter* character) {
    removeFromAllyCrowd(character);
    if (Tovu::BattlePanel* panel = BattlePanel()) links::updateDisplay(*panel);
}

// Takes out one entry and keeps the order of the rest, which is also the order of allyRecords().
void BattleController::removeFromAllyCrowd(AICharacter* fighter) {
    if (!fighter) return;
    const platform::Handle<AICharacter> h = fighter->handle<AICharacter>();
    auto it = std::find(allyCrowd.begin(), allyCrowd.end(), h);
    if (it != allyCrowd.end()) allyCrowd.erase(it);
}

// Compares each piece with each other one by level and kind. Of two level 1 melee pieces and one
// of level 2, the first two get the effect and the third has its own stopped. Returns whether a
// pair exists; with `turnOn` false it only stops the effects and returns false.
bool BattleController::Check4Merge(bool turnOn) {
    // A copy: the effects run no game code, but the list stays untouched by design.
    std::vector<AllyCharacter*> pieces;
    for (auto& h : allyCrowd)
        if (auto* a = dynamic_cast<AllyCharacter*>(h.get())) pieces.push_back(a);
    if (!turnOn) {
        for (auto* p : pieces) p->StopMergeEffect(0);
        return false;
    }
    bool any = false;
    for (auto* p : pieces) {
        bool partnered = false;
        for (auto* q : pieces) {
            if (q == p || q->level != p->level || q->chessType != p->chessType) continue;
            partnered = true;
            p->PlayMergeEffect(0);
            q->PlayMergeEffect(0);
            // The counter leaves 0 on the first pair ever found, so the merge tutorial is
            // requested once and not for each further pair.
            if (PlayerPrefsUtil::firstTime() == 0) {
                PlayerPrefsUtil::firstTime(PlayerPrefsUtil::firstTime() + 1);
                if (Tovu::BattlePanel* panel = BattlePanel())
                    links::onTutorial(*panel, p->transform().position(), q->transform().position());
            }
            any = true;
        }
        if (!partnered) p->StopMergeEffect(0);
    }
    return any;
}

void BattleController::CheckUnlockChess(AICharacter* chess) {
    if (!chess) return;
    if (links::raiseHighestLevel(chess->chessType, chess->level))
        if (Tovu::BattlePanel* panel = BattlePanel()) links::unlockNewChess(*panel, *chess);
}

// True means that `chess` has left its old tile, either moved or used up, and the caller must
// clear that tile; false leaves both pieces as they were. `chess` must not already stand on
// `target`, because it would match itself in level and kind.
bool BattleController::mergeOnto(Tiled& target, AICharacter& chess) {
    AICharacter* there = target.character.get();
    if (!there) {
        target.SetCharacter(&chess, this);
        target.ResetCharPosition();
        if (Tovu::BattlePanel* panel = BattlePanel()) links::offTutorial(*panel);
        return true;
    }
    if (there->level != chess.level || there->chessType != chess.chessType) return false;
    const ChessContainerSO* catalogue = links::mergeCatalogue(*this);
    // Two pieces of level 3 ask for level 4 of the same kind. At the top of the catalogue there is
    // no such entry and the merge is refused.
    const ChessInfo* next = catalogue ? catalogue->GetChess(chess.level + 1, chess.chessType) : nullptr;
    if (!next) return false;
    // Checked before anything is removed, since the two pieces cannot be brought back afterwards.
    FighterPrefabs* prefabs = FighterPrefabs::Instance();
    if (!prefabs || !prefabs->Fighter(next->chessObject)) return false;

    // Both leave the roster before the merged piece enters it, so the roster shrinks by one in
    // all.
    RemoveAlly(there);
    RemoveAlly(&chess);
    target.RemoveCharacter();
    GameObject::Destroy(&there->gameObject());
    GameObject::Destroy(&chess.gameObject());
    AICharacter* merged =
        prefabs->Spawn(next->chessObject, target.transform().position(), Quaternion::identity(), &gameObject());
    if (!merged) return true;  // both were paid for already; the roster store below keeps what is left
    if (auto* ally = dynamic_cast<AllyCharacter*>(merged)) {
        ally->PlayMergeEffect(1);
        ally->PlayMergeEffect(2);
    }
    playSound("upgrade_chess");
    // Registers the new piece like any other, which also runs the merge check again: it may pair
    // up with a third piece.
    AddAlly(&target, merged);
    target.ResetCharPosition();
    CheckUnlockChess(merged);
    return true;
}

void BattleController::createEnemyGrid() {
    // Cleared first, so a missing grid manager or anchor leaves no tiles of an earlier grid
    // behind.
    gridEnemy_.clear();
    GridManager* grid = gridManager.get();
    GameObject* anchor = enemyAnchor.get();
    if (!grid || !anchor) return;
    for (Tiled* t : grid->CreateGrid(anchor->transform(), true, false)) gridEnemy_.push_back(t->handle<Tiled>());
}

void BattleController::createAllyGrid() {
    gridAlly_.clear();
    GridManager* grid = gridManager.get();
    GameObject* anchor = allyAnchor.get();
    if (!grid || !anchor) return;
    for (Tiled* t : grid->CreateGrid(anchor->transform(), false, false)) gridAlly_.push_back(t->handle<Tiled>());
}

namespace {
AICharacter* spawnFrom(const ChessContainerSO* catalogue, int level, ChessType type, const Vector3& at,
                       const Quaternion& rotation, GameObject* parent) {
    const ChessInfo* info = catalogue ? catalogue->GetChess(level, type) : nullptr;
    FighterPrefabs* prefabs = FighterPrefabs::Instance();
    if (!info || !prefabs) {
        platform::Debug::LogWarning(fmt::format("BattleController: no piece of level {} and kind {} to spawn", level,
                                                int(type)));
        return nullptr;
    }
    return prefabs->Spawn(info->chessObject, at, rotation, parent);
}
}  // namespace

// `index` is the position in gridEnemy_. The tile only lends its position: the enemy is not set on
// it as its character.
AICharacter* BattleController::spawnEnemyPiece(int level, ChessType type, int index) {
    Tiled* tile = (index >= 0 && index < int(gridEnemy_.size())) ? gridEnemy_[std::size_t(index)].get() : nullptr;
    if (!tile) {
        platform::Debug::LogWarning(fmt::format("BattleController: no enemy tile {}", index));
        return nullptr;
    }
    AICharacter* enemy = spawnFrom(enemyContainer, level, type, tile->transform().position(), Quaternion::identity(),
                                   &gameObject());
    if (!enemy) return nullptr;
    // A half turn about the vertical axis, relative to the battle object, makes the enemy look
    // toward the allies.
    enemy->transform().setLocalRotation(Quaternion::Euler(0, 180, 0));
    enemy->Initialize();
    enemy->PrepareBattle(this);
    // A plain pointer, so a dying enemy has to be taken out through RemoveEnemy before it is
    // freed.
    enemyCrowd.push_back(enemy);
    return enemy;
}

AICharacter* BattleController::spawnAllyPiece(int level, ChessType type, int index) {
    Tiled* tile = (index >= 0 && index < int(gridAlly_.size())) ? gridAlly_[std::size_t(index)].get() : nullptr;
    if (!tile) {
        platform::Debug::LogWarning(fmt::format("BattleController: no allied tile {}", index));
        return nullptr;
    }
    AICharacter* ally =
        spawnFrom(allyContainer, level, type, tile->transform().position(), Quaternion::identity(), &gameObject());
    // AddAlly does the rest, including setting the piece on its tile.
    if (ally) AddAlly(tile, ally);
    return ally;
}

// --- Drag ---

void BattleController::Update() {
    // Dragging is confined to the preparation and pauses while the catalogue covers the grid.
    if (!links::isPreparing()) return;
    Tovu::BattlePanel* panel = BattlePanel();
    if (!panel || links::catalogueOpen(*panel)) return;
    updateDrag();
}

// Works as a small state machine over frames. With the button held, the first frame that hits a
// tile selects it, and the following ones carry its piece; releasing the button ends in
// dropSelected.
void BattleController::updateDrag() {
    platform::Camera* cam = cam_.get();
    if (!cam) cam = platform::Camera::main();
    if (!cam) return;
    const int mask = tileMask();
    if (platform::Input::GetMouseButton(0)) {
        // A press with the unlock card open closes the card and picks nothing up in that frame.
        if (Tovu::BattlePanel* panel = BattlePanel(); panel && links::unlockCardOpen(*panel)) {
            links::closeUnlockCard(*panel);
            return;
        }
        const platform::Ray ray = cam->ScreenPointToRay(platform::Input::mousePosition());
        Tiled* selected = currentTileSelect_.get();
        // Nothing selected yet: the cast is repeated each frame while the button is down, so a
        // press that starts beside the grid can still slide onto a tile.
        if (!selected) {
            platform::RaycastHit hit;
            if (platform::Physics::Raycast(ray, hit, kDragRayLength, mask) && hit.collider)
                if (auto* tile = hit.collider->gameObject().GetComponent<Tiled>()) currentTileSelect_ = tile->handle<Tiled>();
            return;
        }
        // All ally highlights are cleared before the tile under the pointer is lit, so the
        // highlight follows the piece.
        for (auto& t : gridAlly_)
            if (Tiled* tile = t.get()) tile->StopHover();
        AICharacter* piece = selected->character.get();
        // An empty tile is let go again, so the pointer can move on to an occupied one without a
        // new press.
        if (!piece) {
            currentTileSelect_.reset();
            return;
        }
        // Still false in the first carrying frame, so the pick-up sound and the floating pose
        // start once per drag.
        if (!isTouched_) {
            playSound("collect_chess");
            if (AnimatorHandle* a = piece->animatorHandle.get()) a->SetBool("IsFloating", true);
        }
        isTouched_ = true;
        platform::RaycastHit hit;
        // When the ray hits no tile, the piece stays where it last was.
        if (platform::Physics::Raycast(ray, hit, kDragRayLength, mask) && hit.collider) {
            piece->transform().setPosition({hit.point.x, kHeldHeight, hit.point.z});
            if (auto* tile = hit.collider->gameObject().GetComponent<Tiled>()) tile->Hover();
        }
        return;
    }
    if (platform::Input::GetMouseButtonUp(0)) dropSelected();
}

void BattleController::dropSelected() {
    Tiled* selected = currentTileSelect_.get();
    AICharacter* piece = selected ? selected->character.get() : nullptr;
    // The selection is forgotten before any of the returns below, so the next press starts afresh.
    currentTileSelect_.reset();
    if (!piece) {
        isTouched_ = false;
        return;
    }
    if (isTouched_)
        if (AnimatorHandle* a = piece->animatorHandle.get()) a->SetBool("IsFloating", false);
    isTouched_ = false;
    platform::RaycastHit hit;
    Tiled* target = nullptr;
    // Cast from the piece and not from the pointer, so the tile it visibly hangs over is the one
    // that counts.
    if (platform::Physics::Raycast(piece->transform().position(), Vector3{0, -1, 0}, hit, kDragRayLength, tileMask()) &&
        hit.collider)
        target = hit.collider->gameObject().GetComponent<Tiled>();
    // Dropped beside the grid: the piece goes back to where it came from.
    if (!target) {
        selected->ResetCharPosition();
        selected->Hover();
        return;
    }
    target->StopHover();
    // Must come before Merge, as a piece put back on its own tile is no move and no merge.
    if (target == selected) {
        selected->ResetCharPosition();
        return;
    }
    if (target->Merge(piece, this)) {
        // The dragged piece left its tile (moved or merged): the roster is
        // stored now, so quitting during the preparation loses nothing.
        selected->RemoveCharacter();
        storeRoster();
    } else {
        selected->ResetCharPosition();
    }
}

void BattleController::storeRoster() { links::storeRosterFromGrid(*this); }

// --- Preparation ---

// A fighter knows its battle only as a FighterBattle; this overload, which
// takes the battle's own type, is defined here with the battle.
void AICharacter::PrepareBattle(BattleController* battle) { PrepareBattle(static_cast<FighterBattle*>(battle)); }

void BattleController::PrepareBattle() {
    // Support accepted in an earlier battle must not count in this one.
    hasCallSupport = false;
    if (GameObject* group = adsMixGroup.get()) {
        const std::vector<GameObject*> anchors = group->children();
        for (GameObject* anchor : anchors) {
            Vector3 at = anchor->transform().position();
            // Each ad board is placed 3 units below its anchor.
            at.y -= 3;
            links::placeAdBoard(at);
        }
    }
    links::setGameStateEndgame();
    const bool run = isRunLevel();
    if (run)
        if (auto* camera = CameraController::Instance()) {
            if (GameObject* mark = cameraPos.get()) camera->MoveTo(mark->transform().position(), 1.5f);
            camera->Rotate({50, 0, 0}, 1.5f);
        }
    // Counted before the crowd arrives; this number caps how many runners walkCrowdOntoGrid seats.
    int emptyTiles = 0;
    for (auto& t : gridAlly_)
        if (Tiled* tile = t.get()) {
            tile->SetVisible(true);
            if (!tile->character) ++emptyTiles;
        }
    if (run) walkCrowdOntoGrid(emptyTiles);
    // On a run level the wait of 2 seconds outlasts the camera move of 1.5 seconds, so the panel
    // opens on a resting view. A battle level has no such move to wait for.
    if (gameObject().activeInHierarchy()) StartCoroutine(preparation(run ? 2.0f : 0.0f));
}

// Seats the runners in crowd order and sends the surplus away: with 3 empty tiles and 5 runners,
// three take tiles and two become reinforcements for later.
void BattleController::walkCrowdOntoGrid(int emptyTiles) {
    const float speed = links::crowdSpeed();
    GameObject* facing = enemyAnchor.get();
    const Vector3 enemySide = facing ? facing->transform().position() : transform().position();
    // On arrival a walker faces the enemy side and stands still.
    auto arrive = [enemySide](platform::Handle<AICharacter> h, bool switchOff) {
        // The callback holds a handle because the fighter may be merged and destroyed while its
        // walk is still running.
        AICharacter* fighter = h.get();
        if (!fighter) return;
        if (switchOff) fighter->gameObject().SetActive(false);
        fighter->transform().LookAt(enemySide);
        if (AnimatorHandle* a = fighter->animatorHandle.get()) a->SetFloat("MoveAmount", 0);
    };
    int placed = 0;
    for (AICharacter* fighter : links::crowdFighters()) {
        platform::Transform& t = fighter->transform();
        const platform::Handle<AICharacter> h = fighter->handle<AICharacter>();
        Tiled* tile = placed < emptyTiles ? GetEmptySlot() : nullptr;
        if (tile) {
            ++placed;
            const Vector3 to = tile->transform().position();
            // All walk at the crowd's speed: 12 units at speed 6 take 2 seconds, with the turn
            // done after the first.
            const float time = Vector3::Distance(t.position(), to) / speed;
            platform::Tweens::LookAt(t, to, time / 2);
            platform::Tweens::Move(t, to, time).OnComplete([arrive, h] { arrive(h, false); });
            AddAlly(tile, fighter);
        } else {
            // No tile left: the runner is kept for a later summon and walks off the field.
            links::addReinforcement(fighter->chessType, 1);
            GameObject* mark = allyAnchor.get();
            const Vector3 to = mark ? mark->transform().position() : t.position();
            const float time = Vector3::Distance(t.position(), to) / speed;
            platform::Tweens::Move(t, to, time).OnComplete([arrive, h] { arrive(h, true); });
        }
    }
}

platform::Routine BattleController::preparation(float wait) {
    co_await platform::WaitForSeconds{wait};
    links::setBattleState(links::Battle::PREPARE);
    if (auto* am = AudioManager::Instance()) {
        am->Stop();
        // Sounds from the next frame at the earliest, so the cut of the effects inside Play on the
        // next line does not silence it.
        am->PlayOneShot("Ready", 1, 0);
        am->Play("music_battle", true);
    }
    Tovu::BattlePanel* panel = links::showBattleScreen(*this);
    // From here on BattlePanel() finds the panel; the other methods skip their display updates
    // until then.
    battlePanel_ = links::panelHandle(panel);
    if (panel) links::openPanel(*panel, *this);
    // The supply coin and the air support exclude each other: with three shows counted, level 6
    // and one loss the coin appears, while a second loss brings the plane instead.
    if (PlayerPrefsUtil::countShowSupply() >= 3 && GameRes::GetLevel(Level_type::Normal) >= 6 &&
        PlayerPrefsUtil::countLose() <= 1) {
        PlayerPrefsUtil::countShowSupply(0);
        links::activateSupplyCoin(*this);
    }
    if (PlayerPrefsUtil::countLose() >= 2) ReinforcementPatrol();
    Check4Merge(true);
    if (panel) links::updateInventory(*panel);
}

void BattleController::CallSupply() {
    if (Tovu::BattlePanel* panel = BattlePanel()) links::openSupply(*panel);
    links::hideSupplyCoin(*this);
}

void BattleController::ReinforcementPatrol() {
    // With a full grid the loss count is kept, so the plane can still come at a later preparation.
    if (!GetEmptySlot()) return;
    // Used up before the lookup, so the offer is not repeated at the next battle even if no
    // fighter is found.
    PlayerPrefsUtil::countLose(0);
    // The support follows the player's best melee level within 5 to 9: a best of 3 gives level 5,
    // a best of 12 gives level 9.
    const int level = std::clamp(links::highestMeleeLevel(), 5, 9);
    const ChessInfo* info = specialContainer ? specialContainer->GetChess(level, ChessType::MELEE) : nullptr;
    FighterPrefabs* prefabs = FighterPrefabs::Instance();
    if (!info || !prefabs) {
        platform::Debug::LogWarning(fmt::format("BattleController: no special fighter of level {}", level));
        return;
    }
    AICharacter* special = prefabs->Spawn(info->chessObject, transform().position(), Quaternion::identity(), &gameObject());
    if (!special) return;
    // Kept outside allyCrowd, so the fighter takes no part in merge checks, roster records or
    // saved counts drawn from that list.
    characterSupport_ = special->handle<AICharacter>();
    special->Initialize();
    special->PrepareBattle(this);
    links::patrolAirSupport(*this, *special);
}

void BattleController::CallSuport() {
    if (AICharacter* special = characterSupport())
        if (Tovu::BattlePanel* panel = BattlePanel()) links::activeReinforcements(*panel, *this, special->level);
}

void BattleController::AcceptSupport() {
    // Asked again although the tap already checked for a free tile: the tile may have been filled
    // between the offer and its acceptance.
    Tiled* tile = GetEmptySlot();
    AICharacter* special = characterSupport();
    if (!tile || !special) return;
    hasCallSupport = true;
    // No regular piece has this level, so mergeOnto finds no match for the special fighter.
    special->level = -1;
    tile->SetCharacter(special, this);
    links::sendAirSupport(*this, tile->transform().position());
}

// --- Fight ---

void BattleController::StartBattle() {
    if (auto* ads = AdsHelper::Instance) {
        ads->hideBannerCollapse(false);
        ads->showBanner("start_battle", davazi::sdk::AD_BANNER_POS::BOTTOM, davazi::sdk::App_Open_ad_Orien::Orien_Portraid,
                        false, 0, 0.0f);
    }
    links::moveOutOffers(*this);
    // Only battle levels move the camera here; a run level has had its move in PrepareBattle.
    if (!isRunLevel())
        if (auto* camera = CameraController::Instance()) {
            if (GameObject* mark = cameraPos2.get()) camera->MoveTo(mark->transform().position(), 0.75f);
            camera->Rotate({45, 0, 0}, 0.75f);
        }
    links::setBattleState(links::Battle::FIGHT);
    if (auto* am = AudioManager::Instance()) {
        am->Stop();
        am->PlayOneShot("Fight", 1, 0);
    }
    Check4Merge(false);
    if (GridManager* grid = gridManager.get()) grid->DeactiveGrid();

    totalEnemyHealth_ = 0;
    totalAllyHealth_ = 0;
    // Rebuilt from the roster at each start; entries whose fighter no longer exists are dropped.
    allyFighter.clear();
    for (auto& h : allyCrowd)
        if (AICharacter* a = h.get()) allyFighter.push_back(a);
    // A special fighter that was offered but not accepted stays out of the fight. An accepted one
    // has its drop completed before it is activated below.
    if (hasCallSupport)
        if (AICharacter* special = characterSupport()) {
            links::completeAirSupport(*this);
            allyFighter.push_back(special);
        }
    // Must run before the fight, while each roster piece can still be read; allyRecords() falls
    // back on these values for the fallen.
    snapshotAllyRecords();
    // Copies: an activation runs fighter code, which may report back.
    const FighterList allies = allyFighter;
    for (AICharacter* a : allies) {
        a->Active();
        // Read after Active(), so the sum includes whatever the activation sets.
        totalAllyHealth_ += a->stats.health;
    }
    const FighterList enemies = enemyCrowd;
    for (AICharacter* e : enemies) {
        e->Active();
        totalEnemyHealth_ += e->stats.health;
    }
    // Both bars start full; damage is taken off the current sums only, and the totals stay as the
    // measure.
    currentAllyHealth_ = totalAllyHealth_;
    currentEnemyHealth_ = totalEnemyHealth_;

    // A side with nobody to fight ends the fight at once: no death would.
    if (allyFighter.empty()) {
        // Tested before the enemy side, so a battle with nobody on either side counts as lost.
        FinishBattle(false);
        celebrate(enemyCrowd);
    } else if (enemyCrowd.empty()) {
        FinishBattle(true);
        for (AICharacter* a : FighterList(allyFighter)) a->SetMoveAmount(0);
        StartCoroutine(celebrateLater());
    }
}

namespace {
// The share of a side's health left: both sums clamped at 0, and 0 when the
// side had none to begin with.
float shareLeft(float current, float total) {
    const float t = std::max(0.0f, total);
    const float c = std::max(0.0f, current);
    // 30 health left of 120 gives 0.25. A side that started with none gives 0 instead of a
    // division by zero.
    if (!(t > 0)) return 0;
    return std::min(1.0f, c / t);
}
}  // namespace

float BattleController::enemyHealthLeft() const { return shareLeft(currentEnemyHealth_, totalEnemyHealth_); }

void BattleController::OnAllyTakeDamage(const DamageInfo& info) {
    // A hit larger than what is left stops at 0: 5 left and 8 damage give 0, not -3.
    currentAllyHealth_ = std::max(0.0f, currentAllyHealth_ - info.damage);
    if (Tovu::BattlePanel* panel = BattlePanel())
        links::updateBar(*panel, true, shareLeft(currentAllyHealth_, totalAllyHealth_));
}

void BattleController::OnEnemyTakeDamage(const DamageInfo& info) {
    currentEnemyHealth_ = std::max(0.0f, currentEnemyHealth_ - info.damage);
    if (Tovu::BattlePanel* panel = BattlePanel())
        links::updateBar(*panel, false, shareLeft(currentEnemyHealth_, totalEnemyHealth_));
}

void BattleController::OnAllyDie(AICharacter* fighter) {
    // Only the fight list shrinks. The fallen piece stays in allyCrowd, so it still belongs to the
    // roster after the battle.
    eraseFirst(allyFighter, fighter);
    if (Tovu::BattlePanel* panel = BattlePanel()) links::updateDisplay(*panel);
    if (!allyFighter.empty()) return;
    FinishBattle(false);
    celebrate(enemyCrowd);
}

void BattleController::RemoveEnemy(AICharacter* fighter) {
    eraseFirst(enemyCrowd, fighter);
    if (!enemyCrowd.empty()) return;
    // Comes before the loop below, because it also takes the special fighter out of allyFighter
    // and destroys it.
    FinishBattle(true);
    for (AICharacter* a : FighterList(allyFighter)) a->SetMoveAmount(0);
    if (gameObject().activeInHierarchy()) StartCoroutine(celebrateLater());
}

platform::Routine BattleController::celebrateLater() {
    co_await platform::WaitForSeconds{0.5f};
    // The list is read after the pause, so allies lost during that half second are not in it.
    celebrate(allyFighter);
}

void BattleController::celebrate(const FighterList& side) {
    const FighterList survivors = side;  // Celebration runs fighter code
    const GameObject* mark = cameraPos2.get();
    for (AICharacter* f : survivors) {
        if (!f || f->isDestroyed()) continue;
        // Survivors turn toward the second camera mark; without the mark they celebrate facing as
        // they are.
        if (mark) f->transform().setRotation(faceOnPlane(f->transform().position(), mark->transform().position()));
        f->Celebration();
    }
}

void BattleController::FinishBattle(bool isWin) {
    // The first result stands: a death reported after the end cannot turn a win into a loss or
    // count the battle twice.
    if (links::battleState() == links::Battle::FINISH) return;
    // Saved while the special fighter still exists and before the result changes any counter.
    SaveInfoChess();
    playSound(isWin ? "WinBattle" : "LoseBattle");
    links::setBattleState(links::Battle::FINISH);
    links::showResult(isWin, enemyHealthLeft());
    // The special fighter serves one battle only and is destroyed on a win and on a loss, accepted
    // or not.
    if (AICharacter* special = characterSupport()) {
        if (auto* fx = respawnFX.get()) {
            fx->transform().setPosition(special->transform().position());
            fx->Play();
        }
        removeFromAllyCrowd(special);
        // Its plain pointer has to leave the list before the object is destroyed, since
        // celebrateLater walks that list half a second later.
        eraseFirst(allyFighter, special);
        if (Tovu::BattlePanel* panel = BattlePanel()) links::updateDisplay(*panel);
        GameObject::Destroy(&special->gameObject());
        characterSupport_.reset();
    }
    if (isWin) {
        PlayerPrefsUtil::countLose(0);
        setEnemyDataPref("");
    } else {
        // Two losses in a row bring the count to 2, at which preparation() sends the plane; a win
        // sets it back to 0. The increment stops at the largest value instead of wrapping.
        PlayerPrefsUtil::countLose(davazi::sdk::saturatingIncrement(PlayerPrefsUtil::countLose()));
        if (PlayerPrefsUtil::countShowTutorial() == 0) PlayerPrefsUtil::countShowTutorial(1);
    }
    // The level is padded to three digits: a win at level 7 is logged as level_007_win.
    FIRhelper::logEvent(fmt::format("level_{:03}_{}", GameRes::GetLevel(Level_type::Normal), isWin ? "win" : "lose"));
}

// --- Roster records ---

void BattleController::snapshotAllyRecords() {
    // Stores each handle beside its values, so a record can still be matched once the fighter is
    // gone.
    fightStartRecords_.clear();
    for (auto& h : allyCrowd)
        if (AICharacter* a = h.get()) fightStartRecords_.push_back({h, {a->chessType, a->level, a->index}});
}

// Lists the roster in the order of allyCrowd: a living piece with its present values, a fallen one
// with those it had when the fight began. A lost piece without a snapshot is left out.
std::vector<BattleController::PieceRecord> BattleController::allyRecords() const {
    std::vector<PieceRecord> out;
    for (auto& h : allyCrowd) {
        if (AICharacter* a = h.get()) {
            out.push_back({a->chessType, a->level, a->index});
            continue;
        }
        // The handles are compared with each other, which needs no living fighter behind them.
        for (auto& [who, record] : fightStartRecords_)
            if (who == h) {
                out.push_back(record);
                break;
            }
    }
    return out;
}

}  // namespace Tovu
