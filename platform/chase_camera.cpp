/*
 * Moves a camera towards a followed transform, eased in lateUpdate or at once in snapToTarget.
 * Both take the facing from goalRotation, measured from the position the camera is about to have,
 * and both do nothing while the target handle yields no transform.
 */
#include "platform/chase_camera.h"

#include "engine/core/runtime.h"
#include "engine/math/math_functions.h"

namespace wakeline {

void ChaseCamera::reflect(TypeBuilder<ChaseCamera>& type) {
    type.field("target", &ChaseCamera::target)
        .field("positionDamping", &ChaseCamera::positionDamping)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("aimAt", &ChaseCamera::aimAt)
        .field("aimOffset", &ChaseCamera::aimOffset)
        .operation("SnapToTarget", &ChaseCamera::snapToTarget);
}

void ChaseCamera::snapToTarget() {
    if (const Transform* followed = target.get()) {
        const Vector3 position = followed->position();
        transform().setPositionAndRotation(position, goalRotation(*followed, position));
    }
}

Quaternion ChaseCamera::goalRotation(const Transform& followed, Vector3 from) const {
    const Quaternion rotation = followed.rotation();
    const Transform* parent = followed.parent();
    // No name, no parent or no object found under that name all fall back to the target's own
    // rotation.
    const Transform* aim = aimAt.empty() || parent == nullptr ? nullptr : parent->find(aimAt);
    if (aim == nullptr) {
        return rotation;
    }
    const Vector3 point = aim->position() + parent->rotation() * aimOffset;
    const Vector3 facing = rotation * Vector3::forward();
    // Without y only the heading is left: a facing of (0, -0.6, 0.8) flattens to (0, 0, 0.8), and
    // a point 5 units along x needs a quarter turn about the vertical.
    const Vector3 flatFacing{facing.x, 0, facing.z};
    const Vector3 flatToPoint{point.x - from.x, 0, point.z - from.z};
    if (flatFacing.lengthSquared() < 1e-6f || flatToPoint.lengthSquared() < 1e-6f) {
        return rotation;  // looking straight down, or standing on the point
    }
    // The turn multiplies from the left, so it acts in world axes and keeps the pitch and roll.
    return Quaternion::fromToRotation(flatFacing, flatToPoint) * rotation;
}

void ChaseCamera::lateUpdate() {
    // One look-up of the handle for the whole step.
    const Transform* followed = target.get();
    if (followed == nullptr) {
        return;
    }
    const float deltaTime = runtime().time().deltaTime;
    Transform& self = transform();
    // With damping 8, a frame of 0.02 s closes 0.16 of the gap.
    const Vector3 position =
        Vector3::lerp(self.position(), followed->position(), positionDamping * deltaTime);
    self.setPositionAndRotation(position,
                                Quaternion::lerp(self.rotation(), goalRotation(*followed, position),
                                                 rotationDamping * deltaTime));
}

}  // namespace wakeline
