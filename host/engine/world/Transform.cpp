// Transforms: local values, and world values cached behind dirty flags.
#include "platform/world/Transform.h"

#include <cmath>

#include "platform/Scene.h"

namespace platform {
namespace {

// Transforms that went from clean to dirty, ever (see changeCount).
std::uint64_t g_changes = 0;

float divideOrKeep(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; }

}  // namespace

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    eulerSet_ = false;
    markDirty();
}

Vector3 Transform::localEulerAngles() const { return eulerSet_ ? localEuler_ : localRotation_.eulerAngles(); }

void Transform::setLocalEulerAngles(const Vector3& angles) {
    localRotation_ = Quaternion::Euler(angles);
    localEuler_ = angles;
    eulerSet_ = true;
    markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    markDirty();
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

void Transform::setPosition(const Vector3& p) {
    const Transform* up = parent();
    setLocalPosition(up ? up->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    refresh();
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    const Transform* up = parent();
    setLocalRotation(up ? Quaternion::Inverse(up->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    // The world matrix with the world rotation taken out; its diagonal.
    const Matrix4x4& w = localToWorldMatrix();
    const Quaternion undo = Quaternion::Inverse(rotation());
    const Vector3 cx = undo * Vector3{w.m[0][0], w.m[0][1], w.m[0][2]};
    const Vector3 cy = undo * Vector3{w.m[1][0], w.m[1][1], w.m[1][2]};
    const Vector3 cz = undo * Vector3{w.m[2][0], w.m[2][1], w.m[2][2]};
    return {cx.x, cy.y, cz.z};
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    refresh();
    return world_;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    setRotation(Quaternion::AngleAxis(angle, worldAxis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    if (!owner_ || !owner_->parent()) return nullptr;
    return &owner_->parent()->transform();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (!owner_) return;
    GameObject* target = parent ? parent->owner_ : nullptr;
    if (parent && !target) return;  // a placeholder cannot hold children
    const Vector3 pos = position();
    const Quaternion rot = rotation();
    const Vector3 scale = lossyScale();
    owner_->setParent(target);
    if (owner_->parent() != target || !worldPositionStays) return;
    setPosition(pos);
    setRotation(rot);
    const Vector3 above = parent ? parent->lossyScale() : Vector3::one();
    setLocalScale({divideOrKeep(scale.x, above.x), divideOrKeep(scale.y, above.y), divideOrKeep(scale.z, above.z)});
}

int Transform::childCount() const { return owner_ ? int(owner_->children().size()) : 0; }

Transform* Transform::GetChild(int index) const {
    if (!owner_ || index < 0 || index >= childCount()) return nullptr;
    return &owner_->children()[std::size_t(index)]->transform();
}

std::uint64_t Transform::changeCount() { return g_changes; }

void Transform::markDirty() {
    if (dirty_) return;  // everything below is marked already
    dirty_ = true;
    ++g_changes;
    if (!owner_) return;
    for (auto* ch : owner_->children()) ch->transform().markDirty();
}

void Transform::refresh() const {
    if (!dirty_) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* up = parent()) {
        up->refresh();
        world_ = up->world_ * local;
        worldRotation_ = (up->worldRotation_ * localRotation_).normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

}  // namespace platform
