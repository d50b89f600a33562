#pragma once

#include "engine/core/behaviour.h"

namespace wakeline {

// Something on the course the rider's hit zones collect by touching it (the coin stacks of
// game/flow). The rider's hit detection sits below them in the module graph and only knows this
// base.
class Collectible : public Behaviour {
  public:
    // The first touch of a hit zone; later touches are the collectible's to ignore.
    virtual void StartSpawn() = 0;
};

}  // namespace wakeline
