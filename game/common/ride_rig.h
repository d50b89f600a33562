#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"

namespace wakeline {

// The controller of the ride rig (SkiController in game/flow) as the rider reads it: whether it
// is boosting, which the rider's animation blends towards. The rider sits below the ride in the
// module graph and reaches it through this base.
//
// `Current` is the one created last (empty once its scene is gone), the same object as
// SkiController::Instance.
class RideRig : public Behaviour {
  public:
    static inline Handle<RideRig> Current;

    // Held ride control: the rig accelerates towards its top speed.
    bool BoostSpeed = false;
};

}  // namespace wakeline
