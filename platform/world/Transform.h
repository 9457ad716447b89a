#pragma once
// Where a scene object is: position, rotation and scale local to its parent.
//
// World values are computed on demand and kept until something above changes:
// a new local value (or a new parent) marks the object and everything below it,
// and the next read recomputes from the top of the marked part.
#include <cstdint>

#include "platform/Math.h"

namespace platform {

class GameObject;

// The frame a move or turn is given in: the world's axes or the object's own.
enum class Space { World = 0, Self = 1 };

class Transform {
public:
    explicit Transform(GameObject* owner = nullptr) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // Local to the parent (to the world for a root object).
    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    // The angles last set, or those of the rotation when it was set otherwise.
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& angles);
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);

    // In the world.
    Vector3 position() const {
        if (positionDirty_) refreshPosition();
        read_ = true;
        return world_.GetPosition();
    }
    void setPosition(const Vector3& p);
    Quaternion rotation() const {
        refreshIfDirty();
        return worldRotation_;
    }
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& angles) { setRotation(Quaternion::Euler(angles)); }
    // The world scale, as near as a vector can say it under rotated parents.
    Vector3 lossyScale() const;
    const Matrix4x4& localToWorldMatrix() const {
        refreshIfDirty();
        return world_;
    }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // The object's axes in the world.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Between this object's space and the world: points take position, rotation
    // and scale; directions only the rotation.
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

    // Moves and turns. Translate in Self space moves along the object's own axes
    // (its rotation, not its scale). Rotate in Self space turns about the
    // object's own axes (Euler angles applied z, x, y), in World space about the
    // world's.
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    // Turns the object by `angle` degrees about the world axis `axis` through
    // the world point `point`: its position swings round, its rotation follows.
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    // Turns the forward axis toward a world point (nothing when it lies on the
    // object's position), keeping up as near `worldUp` as it can.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // The parent's transform, or nullptr for a root object.
    Transform* parent() const;
    // Moves the object under `parent` (nullptr: to the root). With
    // `worldPositionStays` the world position, rotation and (as near as it can)
    // scale are kept and the local values change; without, the local values are
    // kept. Refused (logged) when `parent` lies below this object.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;  // nullptr when out of range

    // The owning object (a placeholder transform has none).
    GameObject* gameObject() const { return owner_; }

    // Rises whenever some transform's world values change: a reader that saw
    // the same count before has seen every transform as it is now.
    static std::uint64_t changeCount();

private:
    friend class GameObject;
    // The work of setLocalRotation and setRotation.
    void writeLocalRotation(Quaternion q);
    void writeRotation(Quaternion q);
    // Marks this transform and everything below it for recomputation: all of
    // it (a new parent or a copy), after a new local position (the world
    // positions only), or after a new local rotation or scale (this one's world
    // rotation and matrix, and everything of the transforms below).
    void markDirty();
    void markMoved();
    void markTurned();
    // markDirty on every child, unless none was refreshed since they were
    // all last marked.
    void markChildrenDirty();
    // Counts a change of a transform read since the last one it counted.
    void countChange();
    // Brings the world values up to date: all of them, or the position alone.
    void refresh() const;
    void refreshPosition() const;
    // What a read of the world values does: nothing to work out when neither
    // part waits.
    void refreshIfDirty() const {
        if (positionDirty_ || basisDirty_)
            refresh();
        else
            read_ = true;
    }

    GameObject* owner_ = nullptr;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localEuler_;
    bool eulerSet_ = false;  // localEuler_ holds the angles last set
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    // The world position (world_'s last column) and the rest of the world
    // values (world_'s rotation and scale, worldRotation_) wait for a refresh.
    // A value is cleared only while everything above is up to date, and a
    // change marks everything below: a transform marked for either has all
    // below it marked for the position, and one marked for the rest has all
    // below it marked for both.
    mutable bool positionDirty_ = true;
    mutable bool basisDirty_ = true;
    // Some world value was read since the last change this one counted.
    mutable bool read_ = false;
    // A child's world position, or the rest of its world values, was worked
    // out since the children were last all marked for it. While one is false,
    // every child (and so everything below) is marked for that part and no
    // child was read since, and a mark of this one leaves them alone.
    mutable bool positionCleanBelow_ = false;
    mutable bool basisCleanBelow_ = false;
};

}  // namespace platform
