/*
 * Keeps a billboard level with its target, turns it toward the target and reports shows to the
 * owning pool. setFollowY stores the reference heights; each step then gathers the target's
 * movement in yWillSet and works it off at a limited speed. The pool sets target and look-at mode
 * at hand-out, and markShown raises its billboardsShown.
 */
#include "ads/in_world/PooledAdCanvasObject.h"

#include <cmath>

#include "ads/in_world/PooledAdCanvas.h"
#include "platform/Time.h"

namespace davazi::sdk {

void PooledAdCanvasObject::onUpdate() {
    if (isDestroyed()) return;
    platform::Transform* t = targetTransform();
    if (!t) return;
    followY(*t, platform::Time::deltaTime());
    lookAt(*t);
}

void PooledAdCanvasObject::enableMesh() { yWillSet = 0; }

void PooledAdCanvasObject::setFollowY(bool isfl, float yTaget) {
    isFollowY = isfl;
    platform::Transform* t = targetTransform();
    if (!t) return;
    // Heights at or below the sentinel are replaced by the target's own y, so yTagetOrigin and
    // preYtaget start out equal.
    if (yTaget <= kTakeTargetHeight) yTaget = t->position().y;
    yTagetOrigin = yTaget;
    preYtaget = yTaget;
}

void PooledAdCanvasObject::setStatusObj(bool isDisable) {
    for (auto& h : listObBoard)
        if (platform::GameObject* o = h.get()) o->SetActive(!isDisable);
}

void PooledAdCanvasObject::stepFollowY(float deltaTime) {
    if (isDestroyed()) return;
    if (platform::Transform* t = targetTransform()) followY(*t, deltaTime);
}

void PooledAdCanvasObject::followY(const platform::Transform& t, float deltaTime) {
    if (!isFollowY) return;
    const float y = t.position().y;
    // The band is measured from the fixed origin, the offset from the last height taken. With both
    // at 0, a target at 0.8 adds nothing; at 1.5 it adds 1.5 and preYtaget becomes 1.5. A later
    // move to -1.2 adds -2.7, so the sum still matches the target.
    if (y - yTagetOrigin > kFollowBand || yTagetOrigin - y > kFollowBand) {
        yWillSet += y - preYtaget;
        preYtaget = y;
    }
    if (yWillSet > kFollowDeadZone || yWillSet < -kFollowDeadZone) {
        // At a deltaTime of 0.02 the step is 0.15, so a pending 1.5 moves the billboard by 0.15
        // and leaves 1.35.
        const float step = kFollowSpeed * deltaTime;
        float applied;
        if (yWillSet > 0) {
            applied = yWillSet < step ? yWillSet : step;
        } else {
            // Mirror of the upward case: the smaller movement wins, so the billboard doesn't
            // overshoot.
            applied = -yWillSet < step ? yWillSet : -step;
        }
        yWillSet = (applied == yWillSet) ? 0 : yWillSet - applied;
        platform::Transform& me = transform();
        platform::Vector3 p = me.position();
        p.y += applied;
        me.setPosition(p);
    }
}

void PooledAdCanvasObject::stepLookAt() {
    if (isDestroyed()) return;
    if (platform::Transform* t = targetTransform()) lookAt(*t);
}

void PooledAdCanvasObject::lookAt(const platform::Transform& t) {
    if (stateLoockat == kLookAtNone) return;
    platform::Transform& me = transform();
    const platform::Vector3 tp = t.position();
    const platform::Vector3 mp = me.position();
    // Using the billboard's own height keeps the line of sight horizontal, so it doesn't tilt
    // toward a higher or lower target.
    me.LookAt(platform::Vector3{tp.x, mp.y, tp.z});
    // The one-time mode switches itself off; the next hand-out sets stateLoockat afresh.
    if (stateLoockat == kLookAtOnce) stateLoockat = kLookAtNone;
}

void PooledAdCanvasObject::switchSurface(platform::MeshRenderer* mesh, platform::Renderer* defaultMesh, bool on,
                                         bool defaultOn) {
    if (mesh) {
        if (platform::GameObject* parent = mesh->gameObject().parent())
            if (auto* frame = parent->GetComponent<platform::MeshRenderer>()) frame->setEnabled(on);
        mesh->setEnabled(on);
    }
    if (defaultMesh) defaultMesh->setEnabled(defaultOn);
}

void PooledAdCanvasObject::hideBoards() {
    for (auto& h : listObBoard)
        if (platform::GameObject* o = h.get()) o->SetActive(false);
}

void PooledAdCanvasObject::markShown(bool on) {
    shown_ = on;
    // shown_ follows each call, but the count rises just once per hand-out, however often the
    // billboard is hidden and shown again.
    if (!on || countedThisUse_) return;
    countedThisUse_ = true;
    if (auto* pool = dynamic_cast<PooledAdCanvas*>(owner())) ++pool->billboardsShown;
}

void PooledAdCanvasObject::remapReferences(const platform::CloneMap& map) {
    for (auto& h : listObBoard) h = map.remap(h);
}

}  // namespace davazi::sdk
