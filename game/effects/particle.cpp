/*
 * Feeds a slider's value into the orbital velocity of the particle system on the same object,
 * frame by frame.
 */
#include "game/effects/particle.h"

#include "engine/core/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/slider.h"

namespace wakeline::effects {

void Particle::reflect(TypeBuilder<Particle>& type) {
    type.field("m_Particle", &Particle::m_Particle).field("m_Slider", &Particle::m_Slider);
}

void Particle::start() {
    m_Particle = gameObject().getComponent<ParticleSystem>();
}

void Particle::update() {
    // With either handle empty the multiplier keeps its last value.
    if (!m_Particle || !m_Slider) {
        return;
    }
    // A slider at 140 gives (140 - 180) / -40 = 1.
    m_Particle->velocityOverLifetime.orbitalYMultiplier =
        (m_Slider->value() - restingValue) / valuePerMultiplier;
}

}  // namespace wakeline::effects
