#include "platform/chase_camera.h"

#include "engine/core/runtime.h"
#include "engine/math/math_functions.h"

namespace wakeline {

void ChaseCamera::reflect(TypeBuilder<ChaseCamera>& type) {
    type.field("target", &ChaseCamera::target)
        .field("positionDamping", &ChaseCamera::positionDamping)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .operation("SnapToTarget", &ChaseCamera::snapToTarget);
}

void ChaseCamera::snapToTarget() {
    if (target) {
        transform().setPositionAndRotation(target->position(), target->rotation());
    }
}

void ChaseCamera::lateUpdate() {
    if (!target) {
        return;
    }
    const float deltaTime = runtime().time().deltaTime;
    Transform& self = transform();
    self.setPositionAndRotation(
        Vector3::lerp(self.position(), target->position(), positionDamping * deltaTime),
        Quaternion::lerp(self.rotation(), target->rotation(), rotationDamping * deltaTime));
}

}  // namespace wakeline
