#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class AnimationHandler;

// A ramp: a hit zone touching it launches the rider (climb and tilt while on it); the first hit
// zone to leave it fires the ramp flip. Latched from the first touch until the first leave, so
// several hit zones on one ramp launch once.
class Ramp : public Behaviour {
  public:
    bool IsTrigger = false;
    // The rider of the running level, refreshed every frame.
    Handle<AnimationHandler> Targetplayer;

    static void reflect(TypeBuilder<Ramp>& type);

  protected:
    void update() override;
    void onCollisionBegin(const Collision& collision) override;
    void onCollisionEnd(const Collision& collision) override;
};

}  // namespace wakeline
