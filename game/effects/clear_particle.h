#pragma once

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"

namespace wakeline::effects {

// Removes its own scene object (children and all) 5 seconds of game time after its first frame:
// splashes and bursts copied from templates end their own life.
class ClearParticle : public Behaviour {
  public:
    static constexpr float lifetimeSeconds = 5;

    static void reflect(TypeBuilder<ClearParticle>& type);

  protected:
    void start() override;
};

}  // namespace wakeline::effects
