#pragma once

#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/particles/particle_settings.h"

namespace wakeline {

// Where a new particle starts and where it heads, in the system's own space.
struct ParticleStart {
    Vector3 position;
    Vector3 direction;  // unit length
};

// One draw from the shape; every value comes from `random`, so a seed repeats the emission.
ParticleStart sampleShape(const ParticleShape& shape, Random& random);

}  // namespace wakeline
