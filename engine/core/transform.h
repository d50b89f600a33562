#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

// Placement of a scene object relative to its parent. Left-handed, y up, z forward; Euler angles
// in degrees applied z, then x, then y. World values are derived from the parent chain when first
// asked for after a change, and kept until the object or an ancestor changes again.
class Transform final : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 position) { placeLocalPosition(position); }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion rotation) {
        placeLocally(localRotation_, rotation.normalized());
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 scale) { placeLocally(localScale_, scale); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) {
        placeLocally(localRotation_, Quaternion::fromEuler(degrees));
    }
    // Goes up whenever the world placement may have changed since it was last read (a local
    // value of this object or of an ancestor was set to a different value, or the parent
    // changed): a reader that keeps the count with what it read need not read again while the
    // count stays. Setting a local value to exactly what it holds changes nothing.
    std::uint32_t worldChangeCount() const { return worldChanges_; }

    // Inline: most reads find the kept value up to date.
    Vector3 position() const {
        if (worldDirty_) {
            refreshWorld();
        }
        return worldPosition_;
    }
    void setPosition(Vector3 position);
    Quaternion rotation() const {
        if (worldDirty_) {
            refreshWorld();
        }
        return worldRotation_;
    }
    void setRotation(Quaternion rotation);
    void setPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const;

    // Rotation by Euler angles about the object's own axes.
    void rotate(Vector3 eulerDegrees);
    // Moves along the object's own axes.
    void translateLocal(Vector3 offset);

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world placement (the local values are recomputed); otherwise
    // the local values are kept. A parent in another scene, or the object itself or one of its
    // descendants, is a programmer error.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Room for this many children, so a copy of a tree grows each list of children once.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    Transform* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    // Descendant by a path of child names, "Body/ArmL"; nullptr if none.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

  private:
    friend class GameObject;
    friend class Scene;
    void detachFromParent();
    // Stores a local value; only a value that differs bit for bit moves the object (a behaviour
    // that sets the same height every frame leaves its subtree's kept values alone).
    template <class Value>
    void placeLocally(Value& field, Value value) {
        if (std::memcmp(&field, &value, sizeof(Value)) != 0) {
            field = value;
            rotationKept_ = false;
            markLocalChanged();
        }
    }
    // As placeLocally: an object that only moves keeps its world rotation (a floater bobs).
    void placeLocalPosition(Vector3 position) {
        if (std::memcmp(&localPosition_, &position, sizeof(Vector3)) != 0) {
            localPosition_ = position;
            rotationKept_ = rotationKept_ || !worldDirty_;
            markLocalChanged();
        }
    }
    void markLocalChanged() {
        localMatrixDirty_ = true;
        markMoved();
    }
    // An object whose world pose and matrix are both out of date has a subtree all out of date
    // (nothing below can be brought up to date without its matrix), with no world rotation kept
    // below it, so marking stops there.
    void markMoved() {
        if (!worldDirty_ || !matrixDirty_) {
            markSubtreeMoved();
        }
    }
    // Inline down to the children's check: a moved object's children are mostly marked already.
    void markSubtreeMoved() {
        worldDirty_ = true;
        matrixDirty_ = true;
        ++worldChanges_;
        for (Transform* child : children_) {
            if (!child->worldDirty_ || !child->matrixDirty_ || child->rotationKept_) {
                child->markDescendantMoved();
            }
        }
    }
    void markDescendantMoved();
    // The kept world position and rotation, brought up to date (when out of date). They need the
    // parent's matrix
    // but not this object's own, which is built only when asked for (by a child or a caller):
    // most moved objects are leaves that are only asked where they are.
    void refreshWorld() const;
    const Matrix4x4& worldMatrix() const {
        if (matrixDirty_) {
            rebuildWorldMatrix();
        }
        return localToWorld_;
    }
    void rebuildWorldMatrix() const;
    const Matrix4x4& worldInverse() const;
    // The local translation, rotation and scale as a matrix, rebuilt only after they change, not
    // when only an ancestor moved.
    const Matrix4x4& localMatrix() const;

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The same arithmetic as walking the parent chain each time, so the values are bit for bit
    // those of an uncached transform.
    mutable Matrix4x4 localMatrix_;
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable bool worldDirty_ = true;  // worldPosition_ and worldRotation_
    // While worldDirty_: worldRotation_ is still right, only this object's position changed.
    mutable bool rotationKept_ = false;
    mutable bool matrixDirty_ = true;   // localToWorld_
    mutable bool inverseDirty_ = true;  // worldToLocal_
    mutable bool localMatrixDirty_ = true;
    std::uint32_t worldChanges_ = 0;
};

}  // namespace wakeline
