#pragma once

#include <array>

#include "engine/physics/physics_handles.h"

namespace wakeline {

// Which layers touch which: symmetric, and every pair collides until told otherwise.
class LayerCollisionMatrix {
  public:
    LayerCollisionMatrix();

    // Layers are 0..31.
    void setLayersCollide(int layerA, int layerB, bool collide);
    bool doLayersCollide(int layerA, int layerB) const;
    // The layers that layer touches.
    LayerMask collidingLayers(int layer) const;

  private:
    std::array<LayerMask, layerCount> rows_;
};

}  // namespace wakeline
