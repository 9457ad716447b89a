/*
 * Moves the plane and its passenger through a chain of tweens. Partrol hangs the fighter under the
 * plane and circles the waypoints; SendSupport breaks the patrol off and flies to the drop point;
 * its completion calls DropDown, which releases the fighter and sends the plane away. Complete is
 * the shortcut that puts the fighter on the ground at once. The tween callbacks hold a handle to
 * the plane instead of a pointer, so one that fires after the plane is gone does nothing.
 */
#include "game/core/battle/AirSupport.h"

#include <cmath>

#include "ads/orchestration/AdsHelper.h"
#include "foundation/GameRes.h"
#include "game/core/battle/BattleController.h"
#include "game/core/fighter/AIAnimator.h"
#include "game/core/fighter/AICharacter.h"
#include "platform/Log.h"

namespace Tovu {

using platform::Tweens;
using platform::Vector3;

namespace {
// Time for one whole lap, so a longer waypoint path is flown faster.
constexpr float kLoopSeconds = 20;
constexpr float kCruiseHeight = 16;
constexpr float kLeaveZ = 35;

void setFloating(AICharacter& c, bool floating) {
    if (AIAnimator* a = c.aiAnimator.get()) a->SetBool("IsFloating", floating);
}
}  // namespace

// May be called again on a plane already used: the flags are reset and the old tweens killed
// first. Without a fighter the plane still patrols, and DropDown then only sends it away.
void AirSupport::Partrol(AICharacter* fighter, BattleController* battle) {
    battleController = battle ? battle->handle<BattleController>() : platform::Handle<BattleController>();
    isActive = true;
    complete = false;
    gameObject().SetActive(true);
    tween.Kill();
    look_.Kill();
    drop_.Kill();
    if (!point.empty())
        if (platform::GameObject* first = point.front().get()) transform().setPosition(first->transform().position());

    character = fighter ? fighter->handle<AICharacter>() : platform::Handle<AICharacter>();
    platform::Transform* parent = transform().parent();
    // The fighter will be handed to the plane's own parent, not to the one it had before boarding.
    p = parent ? parent->gameObject()->handle() : platform::Handle<platform::GameObject>();
    if (fighter) {
        fighter->transform().SetParent(&transform(), false);
        fighter->transform().setLocalPosition({0, -2, 0});
        // The effect rides on the fighter so that it plays where the fighter lands; it is stopped
        // here to stay silent until then.
        if (platform::ParticleSystem* effect = fx.get()) {
            effect->transform().SetParent(&fighter->transform(), false);
            effect->transform().setLocalPosition({0, 0, 0});
            effect->Stop();
        }
    }

    // Positions are copied now, so waypoints moved later do not bend the patrol. Waypoints that no
    // longer exist are left out.
    std::vector<Vector3> path;
    for (const auto& h : point)
        if (platform::GameObject* o = h.get()) path.push_back(o->transform().position());
    if (path.size() < 2) {
        platform::Debug::LogWarning("AirSupport: fewer than two waypoints, the plane stays put");
        return;
    }
    auto self = handle<AirSupport>();
    const std::size_t n = path.size();
    tween = Tweens::Path(transform(), path, kLoopSeconds, platform::PathType::Linear)
                .SetEase(platform::Ease::Linear)
                .SetLoops(-1, platform::LoopType::Restart)
                .SetTarget(&gameObject())
                .OnWaypointChange([self, path, n](int i) {
                    AirSupport* a = self.get();
                    if (!a) return;
                    // The plane turns to the waypoint after the one reached, wrapping at the end:
                    // with 4 points, reaching index 3 gives (3 + 1) % 4 = 0.
                    const Vector3 next = path[(std::size_t(i) + 1) % n];
                    a->look_ = Tweens::LookAt(a->transform(), next, 1).SetTarget(&a->gameObject());
                });
}

void AirSupport::remapReferences(const platform::CloneMap& map) {
    for (auto& h : point) h = map.remap(h);
    fx = map.remap(fx);
    character = map.remap(character);
    p = map.remap(p);
    battleController = map.remap(battleController);
}

// Height is ignored: 30 units along x and 40 along z are 50 units, 5 seconds at speed 10. A speed
// that is not positive gives 0 instead of a division by zero.
float AirSupport::FlightTime(const Vector3& from, const Vector3& to) const {
    if (!(speed > 0)) return 0;
    const float dx = to.x - from.x, dz = to.z - from.z;
    return std::sqrt(dx * dx + dz * dz) / speed;
}

void AirSupport::SendSupport(const Vector3& position) {
    // The patrol must end first, or two tweens would move the same transform.
    tween.Kill();
    look_.Kill();
    // Kept at ground level for DropDown and Complete, while the flight itself goes to cruise
    // height above it.
    pos = position;
    const Vector3 above{position.x, kCruiseHeight, position.z};
    look_ = Tweens::LookAt(transform(), above, 0.5f).SetTarget(&gameObject());
    auto self = handle<AirSupport>();
    tween = Tweens::Move(transform(), above, FlightTime(transform().position(), above))
                .SetEase(platform::Ease::Linear)
                .SetTarget(&gameObject())
                .OnComplete([self] {
                    if (AirSupport* a = self.get()) a->DropDown();
                });
}

void AirSupport::DropDown() {
    AICharacter* fighter = character.get();
    if (fighter) {
        setFloating(*fighter, true);
        platform::GameObject* parent = p.get();
        // Detached with its world position kept, so the fighter falls straight down and is not
        // carried off with the leaving plane.
        fighter->transform().SetParent(parent ? &parent->transform() : nullptr, true);
        fighter->transform().setLocalRotation(platform::Quaternion::identity());
        auto self = handle<AirSupport>();
        // The fall has a tween of its own because leave(), called right below, kills the other
        // two.
        drop_ = Tweens::MoveY(fighter->transform(), pos.y, 1)
                    .SetEase(platform::Ease::InCubic)
                    .SetTarget(&fighter->gameObject())
                    .OnComplete([self] {
                        AirSupport* a = self.get();
                        if (!a) return;
                        // From here on Complete() has nothing left to do and returns at once.
                        a->complete = true;
                        if (AICharacter* c = a->character.get()) setFloating(*c, false);
                        if (platform::ParticleSystem* effect = a->fx.get()) effect->Play();
                    });
    }
    leave();
}

void AirSupport::leave() {
    tween.Kill();
    look_.Kill();
    const Vector3 local = transform().localPosition();
    look_ = Tweens::LookAt(transform(), {local.x, local.y, kLeaveZ}, 1).SetTarget(&gameObject());
    tween = Tweens::LocalMoveX(transform(), kLeaveZ, 2).SetTarget(&gameObject());
}

// Needs a drop point from an earlier SendSupport, since `pos` is where the fighter is put.
void AirSupport::Complete() {
    if (complete) return;
    tween.Kill();
    look_.Kill();
    drop_.Kill();
    if (AICharacter* fighter = character.get()) {
        // The fighter leaves the plane before the plane is switched off below; as a child it would
        // be switched off too.
        platform::GameObject* parent = p.get();
        fighter->transform().SetParent(parent ? &parent->transform() : nullptr, true);
        fighter->transform().setLocalRotation(platform::Quaternion::identity());
        fighter->transform().setPosition(pos);
        // A fighter snapped down mid-fall fights standing.
        setFloating(*fighter, false);
    }
    gameObject().SetActive(false);
}

void AirSupport::MoveOut() {
    tween.Kill();
    // Cleared before the check below, so taps stop counting even when the plane is already hidden.
    isActive = false;
    if (!gameObject().activeSelf()) return;
    leave();
}

void AirSupport::OnPointerClick(const platform::PointerEventData&) {
    if (!isActive) return;
    BattleController* battle = battleController.get();
    // With no free tile there is nowhere to land, so the tap opens no offer.
    if (battle && battle->GetEmptySlot()) battle->CallSuport();
}

void AirSupport::Accept(BattleController* battle, std::function<void()> onAccepted) {
    auto* ads = davazi::sdk::AdsHelper::Instance;
    if (!ads || !battle) {
        platform::Debug::LogWarning("AirSupport: no ads hub or battle for the support offer");
        return;
    }
    // The ad can outlast the battle, hence a handle. If the battle is gone, AcceptSupport is
    // skipped but `onAccepted` still runs.
    auto target = battle->handle<BattleController>();
    ads->showGift("call_support", davazi::sdk::GameRes::LevelCommon(),
                  [target, onAccepted = std::move(onAccepted)](davazi::sdk::AD_State state) {
                      if (state != davazi::sdk::AD_State::AD_REWARD_OK) return;
                      if (BattleController* b = target.get()) b->AcceptSupport();
                      if (onAccepted) onAccepted();
                  },
                  true);
}

}  // namespace Tovu
