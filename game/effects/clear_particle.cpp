/*
 * Schedules the object's own destruction once, in start, so no per-frame countdown is needed.
 */
#include "game/effects/clear_particle.h"

#include "engine/core/runtime.h"

namespace wakeline::effects {

void ClearParticle::reflect(TypeBuilder<ClearParticle>&) {}

void ClearParticle::start() {
    runtime().destroy(gameObject(), lifetimeSeconds);
}

}  // namespace wakeline::effects
