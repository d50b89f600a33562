#pragma once

#include <cstdint>

#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_settings.h"

namespace wakeline {

// Where a new particle starts and where it heads, in the system's own space.
struct ParticleStart {
    Vector3 position;
    Vector3 direction;  // unit length
};

// Draws particle starts from a shape. Every value comes from `random`, so a seed repeats the
// emission; the cone's spread is worked out again only when its angle changes.
class ParticleShapeSampler {
  public:
    ParticleStart sample(const ParticleShape& shape, Random& random);

  private:
    float coneSpread(float angleDegrees);

    std::uint32_t spreadAngleBits_ = 0;  // the angle coneSpread_ is for, bit for bit
    bool hasSpread_ = false;
    float coneSpread_ = 0;  // how far the rim leans out per unit forward
};

}  // namespace wakeline
