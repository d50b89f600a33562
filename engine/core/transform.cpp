/*
 * Keeps local placement as the stored truth and derives world position, rotation and matrices from
 * the parent chain on demand. Setters change local values and mark the subtree out of date; a
 * later read first brings the ancestors' matrices up to date, then its own values. World-space
 * setters convert through the parent and store a local value. Links run both ways, parent_ on one
 * side and children_ or the scene's roots_ on the other, so both must change together.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace wakeline {

// Reached when an ancestor changed, which may have turned this object too, so a kept world
// rotation no longer holds.
void Transform::markDescendantMoved() {
    rotationKept_ = false;
    markSubtreeMoved();
}

void Transform::refreshWorld() const {
    if (parent_ != nullptr) {
        // The parent's matrix applies its scale and rotation to the local offset; asking for it
        // refreshes the chain above recursively.
        worldPosition_ = parent_->worldMatrix().multiplyPoint3x4(localPosition_);
        if (!rotationKept_) {
            worldRotation_ = parent_->rotation() * localRotation_;
        }
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
    rotationKept_ = false;
}

void Transform::rebuildWorldMatrix() const {
    localToWorld_ = parent_ != nullptr ? parent_->worldMatrix() * localMatrix() : localMatrix();
    matrixDirty_ = false;
    // The inverse is only marked here and computed when worldInverse() is asked, as many matrices
    // are never inverted.
    inverseDirty_ = true;
}

const Matrix4x4& Transform::localMatrix() const {
    if (localMatrixDirty_) {
        localMatrix_ = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
        localMatrixDirty_ = false;
    }
    return localMatrix_;
}

void Transform::setPosition(Vector3 position) {
    // Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2,
    // 0, 0).
    placeLocalPosition(parent_ ? parent_->worldInverse().multiplyPoint3x4(position) : position);
}

void Transform::setRotation(Quaternion rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up.
    placeLocally(localRotation_,
                 (parent_ ? parent_->rotation().inverse() * rotation : rotation).normalized());
}

void Transform::setPositionAndRotation(Vector3 position, Quaternion rotation) {
    setPosition(position);
    setRotation(rotation);
}

// Multiplies the scales axis by axis and ignores rotations, so it is only approximate when a
// rotated object sits below an unevenly scaled one.
Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* at = parent_; at != nullptr; at = at->parent_) {
        scale = Vector3::scale(scale, at->localScale_);
    }
    return scale;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    return worldMatrix();
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return worldInverse();
}

const Matrix4x4& Transform::worldInverse() const {
    // Has to come before the test: rebuilding the matrix is what sets inverseDirty_.
    const Matrix4x4& localToWorld = worldMatrix();
    if (inverseDirty_) {
        worldToLocal_ = localToWorld.inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vector3 Transform::transformPoint(Vector3 local) const {
    return worldMatrix().multiplyPoint3x4(local);
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    return worldInverse().multiplyPoint3x4(world);
}

// Applies rotation only, so scale and position have no effect and the length is kept.
Vector3 Transform::transformDirection(Vector3 local) const {
    return rotation() * local;
}

void Transform::rotate(Vector3 eulerDegrees) {
    placeLocally(localRotation_,
                 (localRotation_ * Quaternion::fromEuler(eulerDegrees)).normalized());
}

void Transform::translateLocal(Vector3 offset) {
    // The offset is turned but not scaled: its length is in world units.
    setPosition(position() + rotation() * offset);
}

// Leaves the object in no list, neither a parent's children nor the roots; the caller must insert
// it again.
void Transform::detachFromParent() {
    std::vector<Transform*>& siblings = parent_ ? parent_->children_ : gameObject().scene().roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    assert((parent == nullptr || (!parent->isChildOf(*this) && parent != this)) &&
           "an object cannot become a child of itself or of its descendants");
    assert((parent == nullptr || &parent->gameObject().scene() == &gameObject().scene()) &&
           "parent and child must be in the same scene");
    // Read before detaching, while the old parent chain still defines the world placement.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    detachFromParent();
    gameObject().scene().runtime().noteHierarchyChange();
    parent_ = parent;
    (parent ? parent->children_ : gameObject().scene().roots_).push_back(this);
    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally. On an axis where the
        // parent's scale is 0, the world value is stored unchanged.
        auto divide = [](float value, float by) { return by != 0 ? value / by : value; };
        localScale_ = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)};
    }
    // A new parent moves the world placement even when no local value changed.
    localMatrixDirty_ = true;
    // setPosition() above may have set this flag, yet the world rotation has to be derived again
    // from the new parent.
    rotationKept_ = false;
    // Called directly, because markMoved() would stop early on an object already out of date and
    // leave worldChanges_ unchanged.
    markSubtreeMoved();
    GameObject& object = gameObject();
    if (object.scene().isActivated()) {
        // A root has no parent to hold it inactive, so it counts as being under an active one.
        object.refreshActiveInHierarchy(parent == nullptr ||
                                        parent->gameObject().activeInHierarchy());
    }
}

Transform& Transform::root() {
    Transform* at = this;
    while (at->parent_ != nullptr) {
        at = at->parent_;
    }
    return *at;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    const std::vector<Transform*>& siblings =
        parent_ ? parent_->children_ : gameObject().scene().roots_;
    auto found = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(found - siblings.begin());
}

// The index counts positions without this object, which is taken out first: in A, B, C, moving A
// to 1 gives B, A, C. Negative values mean first, too large ones last.
void Transform::setSiblingIndex(int index) {
    std::vector<Transform*>& siblings = parent_ ? parent_->children_ : gameObject().scene().roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const auto clamped =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), 0, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
    gameObject().scene().runtime().noteHierarchyChange();
}

void Transform::setAsLastSibling() {
    // Relies on setSiblingIndex() clamping this large index to the end.
    setSiblingIndex(static_cast<int>(1u << 30));
}

// "Body/ArmL" goes to the child Body, then to its child ArmL. An empty path returns this object,
// and among children of the same name the first wins, without backtracking to the others.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children_) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// An object is not a child of itself, which is why setParent() tests that case separately.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* at = parent_; at != nullptr; at = at->parent_) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace wakeline
