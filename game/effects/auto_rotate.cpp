#include "game/effects/auto_rotate.h"

#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace wakeline::effects {

void AutoRotate::reflect(TypeBuilder<AutoRotate>& type) {
    type.field("m_Speed", &AutoRotate::m_Speed);
}

void AutoRotate::update() {
    const float degrees = m_Speed * runtime().time().deltaTime;
    const Quaternion& turn =
        turn_.get({degrees}, [degrees] { return Quaternion::fromEuler(degrees, degrees, 0); });
    // What rotate() works out, with the turn kept: the product is normalised once, on setting.
    Transform& self = transform();
    self.setLocalRotation(self.localRotation() * turn);
}

}  // namespace wakeline::effects
