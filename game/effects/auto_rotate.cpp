#include "game/effects/auto_rotate.h"

#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace wakeline::effects {

void AutoRotate::reflect(TypeBuilder<AutoRotate>& type) {
    type.field("m_Speed", &AutoRotate::m_Speed);
}

void AutoRotate::update() {
    const float degrees = m_Speed * runtime().time().deltaTime;
    transform().rotate({degrees, degrees, 0});
}

}  // namespace wakeline::effects
