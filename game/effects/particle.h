#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {
class ParticleSystem;
class Slider;
}  // namespace wakeline

namespace wakeline::effects {

// Lets a slider steer the orbit of the particle system on its own object about the system's y
// axis: the orbital multiplier is (value - 180) / -40, so 180 stops the orbit, 100 gives 2 and
// 260 gives -2.
class Particle : public Behaviour {
  public:
    Handle<ParticleSystem> m_Particle;  // replaced before the first frame by the own object's
    Handle<Slider> m_Slider;

    static constexpr float restingValue = 180;
    static constexpr float valuePerMultiplier = -40;

    static void reflect(TypeBuilder<Particle>& type);

  protected:
    void start() override;
    void update() override;
};

}  // namespace wakeline::effects
