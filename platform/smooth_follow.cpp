/*
 * Eases a camera's heading and height towards its target's and derives the rest afresh each late
 * update. The only state between frames is the transform itself: last frame's forward direction
 * and height are read back as the starting values, so moving the camera from elsewhere changes
 * where the easing resumes.
 */
#include "platform/smooth_follow.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

// Heading of a direction about the vertical axis, degrees, 0 along +z.
float headingOf(Vector3 direction) {
    return math::radiansToDegrees(std::atan2(direction.x, direction.z));
}

// a eased towards b by t along the shorter way round, degrees.
float lerpAngle(float a, float b, float t) {
    // From 350 to 10 the sum is -160, which repeats to 200 and leaves a difference of +20 rather
    // than -340. The result may pass 360, which is harmless as a rotation angle.
    const float difference = math::repeat(b - a + 180.0f, 360.0f) - 180.0f;
    return a + difference * math::clamp01(t);
}

}  // namespace

void SmoothFollow::reflect(TypeBuilder<SmoothFollow>& type) {
    type.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping);
}

void SmoothFollow::lateUpdate() {
    if (!target) {
        return;
    }
    const float deltaTime = runtime().time().deltaTime;
    Transform& self = transform();
    const Vector3 targetPosition = target->position();

    const float heading = lerpAngle(headingOf(self.forward()), headingOf(target->forward()),
                                    rotationDamping * deltaTime);
    const float wantedHeight = targetPosition.y + height;
    const float currentHeight =
        math::lerp(self.position().y, wantedHeight, heightDamping * deltaTime);

    Vector3 position =
        targetPosition - Quaternion::fromEuler(0, heading, 0) * Vector3::forward() * distance;
    // The offset turns about the vertical axis only, so it leaves the target's own height here;
    // the eased height replaces it.
    position.y = currentHeight;
    const Vector3 look = targetPosition - position;
    // With the camera exactly on the target there is no direction to look in, so the old rotation
    // is kept.
    self.setPositionAndRotation(
        position, look.lengthSquared() > 0 ? Quaternion::lookRotation(look) : self.rotation());
}

}  // namespace wakeline
