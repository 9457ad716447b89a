/*
 * Moves the crowd along the spline and turns the player's drag into sideways steps.
 * CrowdController::Update calls UpdateLogic, which projects the crowd onto the path, updates the
 * camera, advances the crowd object and then either steers or straightens the members. Forward
 * motion goes into the crowd object, sideways motion into the holder and the lean into each
 * member's local rotation. XAxisInput carries the drag not yet spent from frame to frame, so a
 * quick swipe is worked off over several frames.
 */
#include "game/runner/crowd/CrowdMovement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/PlayerPrefsUtil.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/camera/CameraController.h"
#include "game/runner/crowd/CourseLinks.h"
#include "game/runner/crowd/CrowdController.h"
#include "game/runner/crowd/Utilities.h"
#include "game/runner/runner/AllyRunner.h"
#include "platform/Input.h"
#include "platform/Time.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace Tovu {

namespace {

// The lateral x (inside the crowd object) of an anchor member.
bool lateralX(const platform::Handle<GameObject>& anchor, float& x) {
    GameObject* obj = anchor.get();
    // `x` is left alone when the anchor is gone, so the result must be tested before it is used.
    if (!obj) return false;
    const auto* r = obj->GetComponent<AllyRunner>();
    x = r ? r->GetWorldPos().x : obj->transform().localPosition().x;
    return true;
}

// Whether `world` as the transform's world rotation leaves its local rotation
// as it is.
bool keepsRotation(const platform::Transform& t, const Quaternion& world) {
    const platform::Transform* up = t.parent();
    return (up ? Quaternion::Inverse(up->rotation()) * world : world).normalized() == t.localRotation();
}

// Built once, because animatorSetFloat takes a std::string and a literal would make a new one for
// each member in each frame.
const std::string kMoveAmount = "MoveAmount";

}  // namespace

void CrowdMovement::Initialize(CrowdController* c) {
    crowdController = c ? c->handle<CrowdController>() : platform::Handle<CrowdController>();
    isLoopAudio = true;
}

void CrowdMovement::UpdateLogic() {
    if (!links::inGame()) return;
    CrowdController* cc = crowdController.get();
    if (!cc) return;
    const bool backward = links::backwardMode();
    if (auto* path = spline.get()) {
        // Without a spline the last sample stays in use, and hasEvalResult tells whether there
        // ever was one.
        evalResult = path->Project(transform().position());
        hasEvalResult = true;
    }

    // 1. The camera follows the centre member (the crowd object backward).
    if (auto* cam = platform::Scene::FindObjectOfType<CameraController>()) {
        if (backward)
            cam->HandleFollow(transform().position(), evalResult.forward * -1.0f);
        else if (GameObject* centre = cc->centerChar.get())
            cam->HandleFollow(centre->transform().position(), evalResult.forward);
    }

    // 2. A touch starts over.
    const float pointerX = platform::Input::mousePosition().x;
    if (platform::Input::GetMouseButtonDown(0)) {
        if (isLoopAudio) {
            if (auto* am = platform::Scene::FindObjectOfType<AudioManager>()) am->Play("running", true);
            isLoopAudio = false;
        }
        XAxisInput = 0;
        // Taking the pointer's place as the new reference makes the first difference zero;
        // otherwise the crowd would run off by the distance between the last touch and this one.
        prePos = pointerX;
        speedmoveHozi = 0;
    } else if (platform::Input::GetMouseButtonUp(0)) {
        XAxisInput = 0;
        speedmoveHozi = 0;
        prePos = pointerX;
    }

    MoveVertical();
    if (platform::Input::GetMouseButton(0))
        MoveHorizontal();
    else
        DecreaseRotation();

    cc->ForEachMember([&](AllyRunner* r) { links::animatorSetFloat(r->animatorHandle, kMoveAmount, moveAmount); });
}

void CrowdMovement::MoveVertical() {
    const bool backward = links::backwardMode();
    const float dt = platform::Time::deltaTime();
    float speed = Utilities::CROWDS_STANDARD_MOVING_SPEED;
    if (backward) speed *= 0.5f;
    auto& t = transform();
    t.setPosition(t.position() + evalResult.forward * speed * dt);
    const Vector3 look = backward ? evalResult.forward * -1.0f : evalResult.forward;
    // The factor uses the standard speed, not the halved one, so the crowd turns as quickly
    // backward as forward.
    const Quaternion turn = Quaternion::LerpUnclamped(t.rotation(), Quaternion::LookRotation(look),
                                                      Utilities::CROWDS_STANDARD_MOVING_SPEED * dt);
    // On a straight stretch the crowd already faces along the path: writing
    // the same rotation again would make every member's world rotation and
    // matrix be worked out anew.
    if (!keepsRotation(t, turn)) t.setRotation(turn);
}

void CrowdMovement::MoveHorizontal() {
    const float pointerX = platform::Input::mousePosition().x;
    // The finger has reversed: the unspent drag to the old side is dropped, so the crowd answers
    // at once. The yaw is cut to 2 degrees on the old side, leaving ChangeRotation almost nothing
    // to swing back through.
    if (XAxisInput < -kcheckzero && pointerX - prePos > kcheckpx) {
        currRotaion.y = -2;
        XAxisInput = 0;
    }
    if (XAxisInput > kcheckzero && prePos - pointerX > kcheckpx) {
        currRotaion.y = 2;
        XAxisInput = 0;
    }
    XAxisInput += (pointerX - prePos) / kConvertPxtoWorldUnit;
    prePos = pointerX;
    if (std::fabs(XAxisInput) > kcheckzero)
        MoveHorizontally(hasEvalResult ? &evalResult : nullptr);
    else
        DecreaseRotation();
    moveAmount = links::backwardMode() ? -1.0f : 1.0f;
}

void CrowdMovement::IncreaseSpeed(float a) {
    float ceiling, step;
    if (a <= mindxin) {
        ceiling = minsh;
        step = minksh;
    } else if (a >= maxndxin) {
        ceiling = maxsh;
        step = maxksh;
    } else {
        // Between the two bounds both values grow linearly: a drag halfway between them gets the
        // middle ceiling and the middle step.
        const float t = (a - mindxin) / (maxndxin - mindxin);
        ceiling = minsh + (maxsh - minsh) * t;
        step = minksh + (maxksh - minksh) * t;
    }
    maxSpeedHori = ceiling;
    kIncreaseSpeedHori = step;
    const float cap = kSpeedCurr * ceiling;
    // The step is added per call, not per second, and is gentler at the start: with ceiling 20 and
    // step 2, a speed of 4 gains 1.6 and a speed of 6 gains 2. A speed already above the cap is
    // not lowered.
    if (speedmoveHozi < cap) {
        speedmoveHozi += (step >= 1 && speedmoveHozi < ceiling / 4) ? 0.8f * step : step;
        speedmoveHozi = std::min(speedmoveHozi, cap);
    }
}

void CrowdMovement::CalculateRotation() {
    if (std::fabs(XAxisInput) <= kcheckzero) {
        CurrRotationY = 0;
        return;
    }
    // 60 degrees per unit of unspent drag, held between 25 and 70 on either side: 1 gives 60, 1.5
    // would give 90 and becomes 70, and 0.1 would give 6 and becomes 25.
    const float h = 60 * XAxisInput;
    if (h > 70)
        CurrRotationY = 70;
    else if (h < -70)
        CurrRotationY = -70;
    else if (XAxisInput > 0 && h < 25)
        CurrRotationY = 25;
    else if (XAxisInput < 0 && h > -25)
        CurrRotationY = -25;
    else
        CurrRotationY = h;
}

void CrowdMovement::MoveHorizontally(const platform::SplineSample* res) {
    if (!res) return;
    CrowdController* cc = crowdController.get();
    if (!cc) return;
    const bool backward = links::backwardMode();
    edgeCheck = 7;
    // Backward the camera is given the opposite direction, so the sideways axis is flipped to
    // match.
    const Vector3 r = backward ? res->right * -1.0f : res->right;
    const float dt = platform::Time::deltaTime();
    const bool followTouch = davazi::sdk::PlayerPrefsUtil::IsMoveFollowATouch() == 1;
    float m = 0;
    if (XAxisInput < -kcheckzero || XAxisInput > kcheckzero) {
        const bool left = XAxisInput < 0;
        IncreaseSpeed(std::fabs(XAxisInput));
        CalculateRotation();
        const float limit = followTouch ? davazi::sdk::PlayerPrefsUtil::maxMoveWhen1() : speedmoveHozi * dt;
        // Takes at most `limit` from the drag: with -3 and a limit of 0.5, m is -0.5 and -2.5
        // waits for later frames. When following the touch, the limit is per frame and ignores the
        // speed.
        m = left ? std::max(XAxisInput, -limit) : std::min(XAxisInput, limit);
        XAxisInput -= m;
        float x = 0;
        // The outermost member on the side being moved to decides, so a crowd at one edge can
        // still move away from it. At the edge the waiting drag is dropped too, or it would keep
        // pushing.
        if (left ? (lateralX(cc->leftChar, x) && x <= -edgeCheck) : (lateralX(cc->rightChar, x) && x >= edgeCheck)) {
            XAxisInput = 0;
            currRotaion.y *= 0.5f;
            m = 0;
        }
        if (left ? !(XAxisInput < -kcheckzero) : !(XAxisInput > kcheckzero)) XAxisInput = 0;
    }
    if (!backward) ChangeRotation();
    if (GameObject* h = cc->holder.get()) h->transform().setPosition(h->transform().position() + r * m);
}

void CrowdMovement::ChangeRotation() {
    const float dt = platform::Time::deltaTime();
    float& yaw = currRotaion.y;
    const float target = CurrRotationY;
    // Turning through zero to the other side goes three times as fast. From -30 toward 25 with dt
    // 0.02, the yaw moves 7.2 to -22.8; on the same side it would move 2.4. The max and min below
    // stop it exactly at the target.
    const bool across = (yaw > 0 && target < 0) || (yaw < 0 && target > 0);
    const float rate = across ? 360.0f : 120.0f;
    if (yaw > target)
        yaw = std::max(target, yaw - rate * dt);
    else if (yaw < target)
        yaw = std::min(target, yaw + rate * dt);
    if (CrowdController* cc = crowdController.get())
        cc->ForEachMember([&](AllyRunner* m) { m->transform().setLocalEulerAngles(currRotaion); });
}

void CrowdMovement::DecreaseRotation() {
    float& yaw = currRotaion.y;
    // The step below ends at exactly 0, so once upright the members' rotations are no longer
    // written each frame. From 30 degrees that takes 0.2 seconds.
    if (yaw == 0) return;
    const float step = 150.0f * platform::Time::deltaTime();
    yaw = yaw > 0 ? std::max(0.0f, yaw - step) : std::min(0.0f, yaw + step);
    if (CrowdController* cc = crowdController.get())
        cc->ForEachMember([&](AllyRunner* m) { m->transform().setLocalEulerAngles(currRotaion); });
}

void CrowdMovement::StartBoosting() { boosting = true; }

void CrowdMovement::remapReferences(const platform::CloneMap& map) {
    crowdController = map.remap(crowdController);
    spline = map.remap(spline);
}

}  // namespace Tovu
