#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/child_lookup.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"
#include "game/rider/bob_wave.h"

namespace wakeline {

class AnimationHandler;
struct Time;

// Bobs its object up and down on a sine wave around the height it started at, without physics:
// the jet ski under the rider (whose bobbing swells after each jump while JumpTrigger is set),
// bobbing obstacles (a random amplitude each) and beach balls (a random orientation each).
// Only the world height is driven; other behaviours own the horizontal position.
class Floater : public Behaviour {
  public:
    bool Obstacle = false;
    bool BeachBall = false;
    float amplitude = 0.5f;  // world units
    float frequency = 1;     // one full up-and-down takes 2 / frequency seconds
    // The rider on this object or below it, refreshed every frame; empty for other floaters.
    Handle<AnimationHandler> PlayerController;
    // Set by the rider's dive after a jump: bob with the large amplitude.
    bool JumpTrigger = false;

    static void reflect(TypeBuilder<Floater>& type);

    // Called by the rider's hit zones on contact; floating objects need nothing more.
    void Force();

  protected:
    void start() override;
    void update() override;

  private:
    Vector3 posOffset;  // world position at the start: the centre of the bobbing
    Vector3 tempPos;    // this frame's bobbed position; only its height is used
    ChildLookup<AnimationHandler> rider_;
    BobWave* wave_ = nullptr;      // the runtime's shared sines; none in a bare runtime
    const Time* clock_ = nullptr;  // the runtime's clocks, which live as long as it does
    BobWave::Place wavePlace_;
};

}  // namespace wakeline
