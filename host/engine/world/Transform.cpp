// Transforms: local values, and world values cached behind dirty flags.
#include "platform/world/Transform.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/Scene.h"

namespace platform {
namespace {

// Transforms that went from clean to dirty, ever (see changeCount).
std::uint64_t g_changes = 0;

// Equal bit for bit: a value written again leaves every world value as it was.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same(const Vector3& a, const Vector3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(const Quaternion& a, const Quaternion& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w);
}

// Keeps the value as it is when the divisor is practically zero, so a flattened parent cannot
// produce an infinite scale.
float divideOrKeep(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; }

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // The world matrix is affine: undo its translation, then solve its 3x3
    // part. The rows of that part's inverse are the crosses of its columns
    // over its determinant.
    const Matrix4x4& w = localToWorldMatrix();
    // The matrix is indexed by column, then row; columns 0 to 2 hold the turned and scaled axes
    // and column 3 the translation.
    const Vector3 c0{w.m[0][0], w.m[0][1], w.m[0][2]};
    const Vector3 c1{w.m[1][0], w.m[1][1], w.m[1][2]};
    const Vector3 c2{w.m[2][0], w.m[2][1], w.m[2][2]};
    const Vector3 d{p.x - w.m[3][0], p.y - w.m[3][1], p.z - w.m[3][2]};
    const Vector3 r0 = cross(c1, c2);
    // For an unturned scale of 2, 3 and 4 the determinant is 24. An offset of 6 along x then gives
    // 6 * 12 / 24 = 3, which is 6 divided by the x scale.
    const float invDet = 1.0f / dot(c0, r0);
    return {dot(r0, d) * invDet, dot(cross(c2, c0), d) * invDet, dot(cross(c0, c1), d) * invDet};
}

namespace {

}  // namespace

void Transform::setLocalPosition(const Vector3& p) {
    if (same(p, localPosition_)) return;
    localPosition_ = p;
    markMoved();
}

// Inline, with the rotation taken by value: a rotation computed on the way
// (LookAt's, a world rotation made local) stays in registers.
inline void Transform::writeLocalRotation(Quaternion q) {
    q = q.normalized();
    // While Euler angles are stored, even an equal rotation must be written, so that
    // localEulerAngles stops returning the old angles.
    if (!eulerSet_ && same(q, localRotation_)) return;
    localRotation_ = q;
    eulerSet_ = false;
    markTurned();
}

void Transform::setLocalRotation(const Quaternion& q) { writeLocalRotation(q); }

// Angles that were set come back as given, 370 degrees for example, until a rotation is written as
// a quaternion.
Vector3 Transform::localEulerAngles() const { return eulerSet_ ? localEuler_ : localRotation_.eulerAngles(); }

void Transform::setLocalEulerAngles(const Vector3& angles) {
    localRotation_ = Quaternion::Euler(angles);
    localEuler_ = angles;
    eulerSet_ = true;
    markTurned();
}

void Transform::setLocalScale(const Vector3& s) {
    if (same(s, localScale_)) return;
    localScale_ = s;
    // Scale is part of the same 3x3 block as rotation and moves the children too, so it is marked
    // as a turn.
    markTurned();
}

void Transform::setPosition(const Vector3& p) {
    const Transform* up = parent();
    setLocalPosition(up ? up->InverseTransformPoint(p) : p);
}

inline void Transform::writeRotation(Quaternion q) {
    const Transform* up = parent();
    // The world rotation is parent times local, so taking the parent's off on the left leaves the
    // local one.
    writeLocalRotation(up ? Quaternion::Inverse(up->rotation()) * q : q);
}

void Transform::setRotation(const Quaternion& q) { writeRotation(q); }

Vector3 Transform::lossyScale() const {
    // The world matrix with the world rotation taken out; its diagonal.
    const Matrix4x4& w = localToWorldMatrix();
    const Quaternion undo = Quaternion::Inverse(rotation());
    const Vector3 cx = undo * Vector3{w.m[0][0], w.m[0][1], w.m[0][2]};
    const Vector3 cy = undo * Vector3{w.m[1][0], w.m[1][1], w.m[1][2]};
    const Vector3 cz = undo * Vector3{w.m[2][0], w.m[2][1], w.m[2][2]};
    // Only the diagonal is kept. A turned child under an unevenly scaled parent can be skewed, and
    // that part does not show in the result.
    return {cx.x, cy.y, cz.z};
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // The first case works on local values alone and needs nothing from the parent.
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        writeRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    writeRotation(Quaternion::AngleAxis(angle, worldAxis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // The offset from the point is turned, then added back: half a turn about y through the origin
    // takes (1, 0, 0) to (-1, 0, 0).
    setPosition(point + turn * (position() - point));
    writeRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 dir = worldPosition - position();
    // A target at the object's own position gives no direction to look in, so the rotation stays.
    if (dir.sqrMagnitude() < 1e-12f) return;
    writeRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    if (!owner_ || !owner_->parent()) return nullptr;
    return &owner_->parent()->transform();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (!owner_) return;
    GameObject* target = parent ? parent->owner_ : nullptr;
    if (parent && !target) return;  // a placeholder cannot hold children
    // World values must be read before the parent changes; afterwards they would be worked out
    // under the new one.
    const Vector3 pos = position();
    const Quaternion rot = rotation();
    const Vector3 scale = lossyScale();
    owner_->setParent(target);
    // The link is checked because the owner may not have taken the new parent; then nothing is
    // rewritten. Without worldPositionStays the local values are left to apply under the new
    // parent.
    if (owner_->parent() != target || !worldPositionStays) return;
    setPosition(pos);
    setRotation(rot);
    const Vector3 above = parent ? parent->lossyScale() : Vector3::one();
    // A world scale of 6 under a parent of scale 2 becomes a local 3.
    setLocalScale({divideOrKeep(scale.x, above.x), divideOrKeep(scale.y, above.y), divideOrKeep(scale.z, above.z)});
}

int Transform::childCount() const { return owner_ ? int(owner_->children().size()) : 0; }

Transform* Transform::GetChild(int index) const {
    if (!owner_ || index < 0 || index >= childCount()) return nullptr;
    return &owner_->children()[std::size_t(index)]->transform();
}

std::uint64_t Transform::changeCount() { return g_changes; }

void Transform::countChange() {
    // Counts a change only if a world value was read since the last one: ten writes in a row add
    // one, and another is added only after a new read.
    if (!read_) return;
    read_ = false;
    ++g_changes;
}

void Transform::markDirty() {
    countChange();
    if (positionDirty_ && basisDirty_) return;  // everything below is marked already
    positionDirty_ = basisDirty_ = true;
    markChildrenDirty();
}

void Transform::markMoved() {
    countChange();
    if (positionDirty_) return;  // everything below is marked already
    positionDirty_ = true;
    // The flag is set when a child works out its position from this transform. If it is clear, no
    // child has done so since the last marking and the walk can stop. Moving leaves the children's
    // rotation and scale valid, so only their positions are marked.
    if (!owner_ || !positionCleanBelow_) return;
    positionCleanBelow_ = false;
    for (auto* ch : owner_->children()) ch->transform().markMoved();
}

void Transform::markTurned() {
    countChange();
    if (basisDirty_) return;  // everything below is marked already
    // The own world position stays valid, since it depends on the parent and the local position
    // alone. Children hang on this basis for both parts, so they are marked fully.
    basisDirty_ = true;
    markChildrenDirty();
}

void Transform::markChildrenDirty() {
    if (!owner_ || !(positionCleanBelow_ || basisCleanBelow_)) return;
    // Cleared before the walk; a child that refreshes later sets its flag again.
    positionCleanBelow_ = basisCleanBelow_ = false;
    for (auto* ch : owner_->children()) ch->transform().markDirty();
}

void Transform::refreshPosition() const {
    // Set even when nothing is stale, because a reader now holds this value and the next write has
    // to be counted.
    read_ = true;
    if (!positionDirty_) return;
    if (const Transform* up = parent()) {
        // The child's position needs the parent's rotation and scale as well as its position,
        // hence the full refresh.
        up->refresh();
        const auto& m = up->world_.m;
        const Vector3& p = localPosition_;
        // The parent's matrix applied to the local position: under a parent at x = 10 with scale
        // 2, a local x of 3 ends at 16.
        for (int r = 0; r < 3; ++r) world_.m[3][r] = m[0][r] * p.x + m[1][r] * p.y + m[2][r] * p.z + m[3][r];
        // Tells the parent that a child below is clean, so its next change must walk down. Without
        // this the child would keep a stale position.
        up->positionCleanBelow_ = true;
    } else {
        world_.m[3][0] = localPosition_.x;
        world_.m[3][1] = localPosition_.y;
        world_.m[3][2] = localPosition_.z;
    }
    positionDirty_ = false;
}

void Transform::refresh() const {
    read_ = true;
    if (!basisDirty_) {
        // The two parts go stale separately, so a transform that only moved skips the matrix
        // product.
        refreshPosition();
        return;
    }
    // The local rotation and scale as a matrix, then under the parent's.
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (const Transform* up = parent()) {
        up->refresh();
        const auto& m = up->world_.m;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                world_.m[c][r] = m[0][r] * local.m[c][0] + m[1][r] * local.m[c][1] + m[2][r] * local.m[c][2];
        // A product of unit rotations is unit to within rounding: it is used as it is.
        worldRotation_ = up->worldRotation_ * localRotation_;
        up->basisCleanBelow_ = true;
    } else {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) world_.m[c][r] = local.m[c][r];
        worldRotation_ = localRotation_;
    }
    basisDirty_ = false;
    // Only the 3x3 part was written above; the translation has its own flag and is brought up to
    // date here.
    refreshPosition();
}

}  // namespace platform
