/*
 * Plays the last stand of a backward run and carries it to a battle or a lost result.
 * BattleTrigger notes a runner's touch and, in LateUpdate, starts the normal battle or
 * StartDefend, which takes over the crowd's and the factory's lists and puts both sides under this
 * object. From then on Update steps defenders, chasers and outcome in that order; battleState is 1
 * while fighting, 2 when lost and 3 when held. OnUnitDie steers a fight marked as a win toward a
 * small group of survivors, and finishState only moves forward during a defence, so Finish runs
 * once.
 */
#include "game/runner/backward/EndingDefend.h"

#include "game/core/audio/AudioManager.h"
#include "game/core/base/GameStates.h"
#include "game/core/battle/BattleController.h"
#include "game/core/camera/CameraController.h"
#include "game/core/fighter/AnimatorHandle.h"
#include "game/core/screens/EndGame.h"
#include "game/core/screens/UIManager.h"
#include "game/runner/backward/EnemyChaser.h"
#include "game/runner/backward/EnemyFactory.h"
#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/Utilities.h"
#include "game/runner/runner/AllyRunner.h"
#include "game/runner/runner/AllyShooter.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Tovu {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {
// A missing marker counts as the local origin.
Vector3 localOf(const platform::Handle<GameObject>& h) {
    GameObject* o = h.get();
    return o ? o->transform().localPosition() : Vector3{};
}
void setMoveAmount(AllyRunner* r, float v) {
    if (auto* a = r->animatorHandle.get()) a->SetFloat("MoveAmount", v);
}
// Moves `t` toward `goal` (local) by at most `step`; true on arrival.
bool moveLocal(platform::Transform& t, const Vector3& goal, float step) {
    // MoveTowards does not overshoot: once the step covers the remaining distance the result is
    // the goal itself, which the comparison reports as arrival.
    t.setLocalPosition(Vector3::MoveTowards(t.localPosition(), goal, step));
    return t.localPosition() == goal;
}
// Turns `t` to face the local point `goal` of its parent.
void faceLocal(platform::Transform& t, const Vector3& goal) {
    Vector3 d = goal - t.localPosition();
    // On top of the goal there is no direction to look in, so the rotation is kept.
    if (d.sqrMagnitude() > 0) t.setLocalRotation(Quaternion::LookRotation(d));
}
}  // namespace

void EndingDefend::enterEndgame() { GameStates::GameState = GameState::ENDGAME; }

// Builds a new list of the live runners on each call, skipping null handles, so a caller can walk
// it while the crowd's own list changes.
std::vector<AllyRunner*> EndingDefend::Defenders() const {
    std::vector<AllyRunner*> out;
    if (defenders)
        for (auto& h : *defenders)
            if (auto* r = h.get()) out.push_back(r);
    return out;
}

std::vector<EnemyChaser*> EndingDefend::Chasers() const {
    std::vector<EnemyChaser*> out;
    if (chasers)
        for (auto& h : *chasers)
            if (auto* c = h.get()) out.push_back(c);
    return out;
}

void EndingDefend::StartDefend() {
    enterEndgame();
    if (auto* cam = CameraController::Instance())
        if (GameObject* p = cameraPosition.get()) cam->MoveTo(p->transform().position(), 2);
    if (auto* am = AudioManager::Instance()) am->Stop();
    CrowdController* crowd = CrowdController::Instance();
    EnemyFactory* factory = EnemyFactory::Instance();
    // Points at the crowd's own list, not a copy, so later losses show up in Defenders(). It must
    // be set before the count below, which SpawnLast receives.
    defenders = crowd ? &crowd->crowd : nullptr;
    const int count = int(Defenders().size());
    win = factory ? factory->SpawnLast(count) : false;
    // Read after SpawnLast, so the pointer is the one the factory holds once that call is done.
    chasers = factory ? factory->chasers.get() : nullptr;
    if (crowd)
        if (auto* label = crowd->displayAmount.get()) label->Deactive();
    battleState = 1;
    finishState = 0;
    timer = 0;

    formation.clear();
    const Vector3 origin = localOf(originPos);
    float a = origin.x, b = origin.z;
    int c = 1;
    for (AllyRunner* d : Defenders()) {
        // Slots spread outward from the middle. With an origin x of 0 they are 0, -1, 1, -2, 2 and
        // so on to -6, 6; then a reaches 7, passes 6.5, and the next row starts at 0 one unit
        // further back. That makes 13 to a row.
        formation.push_back({float(c) * a, 0, b});
        d->StartDefend(this);
        // Both sides get this object as parent because the movement steps compare local positions,
        // which need one common space.
        d->transform().SetParent(&transform(), true);
        if (c == 1) a += 1;
        if (a > 6.5f) {
            a = 0;
            b -= 1;
            c = 1;
        } else {
            c = -c;
        }
    }
    for (EnemyChaser* ch : Chasers()) {
        ch->transform().SetParent(&transform(), true);
        ch->StartAttack(this);
    }
    // The upper bound is exclusive, so 4, 5 or 6 runners are to survive.
    allySurvival = platform::Random::Range(4, 7);
}

void EndingDefend::OnUnitDie() {
    // Acts only while the fight is still marked as a win; each branch below clears the mark, so
    // later deaths change nothing here.
    if (!win) return;
    auto alive = Defenders();
    if (int(alive.size()) == allySurvival) {
        // Chasers() returns its own list, so the walk is not disturbed if AutoKill alters the
        // shared one.
        for (EnemyChaser* ch : Chasers()) ch->AutoKill();
        if (chasers) chasers->clear();
        for (AllyRunner* d : alive) d->isDead = true;  // the survivors cannot die any more
        win = false;
    }
    // With allySurvival 5, 12 defenders against 7 chasers give 5, and from then on the remaining
    // chasers are invincible. After the branch above the chaser list is empty, so this one has
    // nobody left to mark.
    const int n = int(Defenders().size()) - int(Chasers().size());
    if (n == allySurvival && n > 1) {
        for (EnemyChaser* ch : Chasers()) ch->invincible = true;
        win = false;
    }
}

void EndingDefend::Finish(bool isWin) {
    if (isWin)
        openBattle();
    else
        openLostResult();
}

void EndingDefend::openBattle() {
    BattleController* battle = links::levelBattle();
    if (!battle) {
        platform::Debug::LogError("EndingDefend: the level has no battle controller to hand the survivors to");
        return;
    }
    battle->PrepareBattle();
}

void EndingDefend::openLostResult() {
    UIManager* ui = UIManager::Instance();
    EndGame* result = ui ? ui->ShowScreen<EndGame>(ScreenName::ENDGAME) : nullptr;
    if (result) result->DisplayResult(false, 0.5f, false);
}


void EndingDefend::Update() {
    if (battleState == 0) return;
    stepDefenders();
    stepChasers();
    stepOutcome();
}

void EndingDefend::stepDefenders() {
    const float dt = platform::Time::deltaTime();
    const Vector3 gather = localOf(firstPoint);
    auto list = Defenders();
    for (std::size_t i = 0; i < list.size(); ++i) {
        AllyRunner* d = list[i];
        if (battleState == 1)
            if (auto* gun = d->allyShooter.get()) gun->UpdateLogic();
        // Tested after the gun's step because the list was taken before it, and an entry may have
        // been destroyed since.
        if (d->isDestroyed()) continue;
        platform::Transform& t = d->transform();
        // State 0 runs to the gathering point, 1 to the runner's own slot, and 2 stands still.
        if (d->endState == 0) {
            if (moveLocal(t, gather, 15 * dt)) d->endState = 1;
        } else if (d->endState == 1) {
            // The index counts live runners, so after a loss those behind who are still on their
            // way head for earlier slots. Without a slot the runner stays put and counts as
            // arrived.
            const Vector3 slot = i < formation.size() ? formation[i] : t.localPosition();
            if (moveLocal(t, slot, 15 * dt)) {
                d->endState = 2;
                setMoveAmount(d, -2);
            }
        }
    }
}

void EndingDefend::stepChasers() {
    const float dt = platform::Time::deltaTime();
    const Vector3 gather = localOf(firstPoint);
    const auto list = Chasers();
    // Nobody dies while the chasers step: one list of the defenders serves them all.
    const auto defenderList = Defenders();
    std::size_t k = 0;
    for (EnemyChaser* ch : list) {
        if (ch->isDestroyed() || !ch->isActive) continue;
        platform::Transform& t = ch->transform();
        // State 0 runs straight ahead until local z is 3 or less, 1 heads for the gathering point
        // until its z is reached, and 2 goes for a defender.
        if (ch->endingState == 0) {
            t.setPosition(t.position() + t.forward() * ch->speed * dt);
            if (t.localPosition().z <= 3) ch->endingState = 1;
        } else if (ch->endingState == 1) {
            moveLocal(t, gather, ch->speed * dt);
            faceLocal(t, gather);
            if (t.localPosition().z <= gather.z) ch->endingState = 2;
        } else if (!defenderList.empty()) {
            // Chasers are dealt out over the defenders in turn: with 3 defenders, five active
            // chasers get 0, 1, 2, 0, 1. Those in earlier states use up a turn as well.
            if (k >= defenderList.size()) k = 0;
            const Vector3 goal = defenderList[k]->transform().localPosition();
            moveLocal(t, goal, ch->speed * dt);
            faceLocal(t, goal);
        }
        ++k;
        if (!defenderList.empty() && k >= defenderList.size()) k = 0;
    }
}

void EndingDefend::stepOutcome() {
    const float dt = platform::Time::deltaTime();
    const auto left = Defenders();
    // Checked before the chasers, so if both sides are empty in the same frame the defence counts
    // as lost.
    if (left.empty() && finishState == 0) {
        battleState = 2;
        finishState = 1;
    } else if (Chasers().empty() && finishState == 0) {
        battleState = 3;
        finishState = 1;
    }
    if (battleState == 2) {
        timer += dt;
        if (finishState == 1 && timer >= 2) {
            finishState = 2;
            Finish(false);
        }
    } else if (battleState == 3) {
        timer += dt;
        // Timeline of a held defence: the camera glides from 0.5 s, the guns go off at 2 s, the
        // survivors run from 2.5 s, and Finish is called at 3.5 s.
        if (finishState == 1 && timer >= 0.5f) {
            if (auto* cam = CameraController::Instance())
                if (GameObject* end = cameraEndPosition.get()) {
                    platform::Transform& c = cam->transform();
                    c.setPosition(Vector3::MoveTowards(c.position(), end->transform().position(), 20 * dt));
                    c.setRotation(Quaternion::Lerp(c.rotation(), end->transform().rotation(), 5 * dt));
                }
            if (timer >= 2) {
                for (AllyRunner* d : left)
                    if (auto* gun = d->allyShooter.get()) gun->Deactive();
                finishState = 2;
            }
        } else if (finishState == 2 && timer >= 2.5f) {
            const float step = 0.5f * Utilities::CROWDS_STANDARD_MOVING_SPEED * dt;
            for (AllyRunner* d : left) {
                platform::Transform& t = d->transform();
                // Set 25 units ahead again each frame, so it is never reached and only gives the
                // direction along negative z.
                const Vector3 goal = t.localPosition() + Vector3{0, 0, -25};
                faceLocal(t, goal);
                moveLocal(t, goal, step);
                setMoveAmount(d, 1);
            }
            if (timer >= 3.5f) {
                // No branch above matches 3, so the run and the call to Finish are not repeated
                // although the timer keeps growing.
                finishState = 3;
                Finish(true);
            }
        }
    }
}

void EndingDefend::remapReferences(const platform::CloneMap& map) {
    // Only the scene markers are remapped; the lists and the formation are filled in by
    // StartDefend.
    firstPoint = map.remap(firstPoint);
    originPos = map.remap(originPos);
    cameraPosition = map.remap(cameraPosition);
    cameraEndPosition = map.remap(cameraEndPosition);
}

void BattleTrigger::OnTriggerEnter(const platform::Collider& other) {
    // Only a flag is set, so several runners touching in one frame still lead to a single start in
    // LateUpdate.
    if (other.gameObject().GetComponent<AllyRunner>()) pending_ = true;
}

void BattleTrigger::LateUpdate() {
    if (!pending_) return;
    // Cleared before the active check, so a touch on an object that has since been switched off is
    // dropped rather than kept for later.
    pending_ = false;
    if (!gameObject().activeInHierarchy()) return;
    if (battleController && GameStates::GameMode == GAMEMODE::NORMAL) prepareBattle();
    // The defence belongs to the backward run: a normal run ends in the battle only.
    if (GameStates::GameMode == GAMEMODE::BACKWARD)
        if (auto* defence = endingDefend.get()) defence->StartDefend();
    // Switched off after use, so the same trigger does not start a second fight while it stays
    // inactive.
    gameObject().SetActive(false);
}

void BattleTrigger::prepareBattle() {
    if (BattleController* battle = battleController.get()) battle->PrepareBattle();
}

void BattleTrigger::remapReferences(const platform::CloneMap& map) {
    battleController = map.remap(battleController);
    endingDefend = map.remap(endingDefend);
}

}  // namespace Tovu
