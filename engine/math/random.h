#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

// The seedable generator that all game randomness goes through. xoshiro128** seeded through
// splitmix64, with every draw built from integer steps and correctly rounded float operations, so a
// seed gives the same sequence on every platform, compiler and standard library.
class Random {
  public:
    explicit Random(uint64_t seed = 1);

    void setSeed(uint64_t seed);
    // The seed last set, not the current state.
    uint64_t seed() const { return seed_; }

    uint32_t nextUint();
    // Uniform over both ends inclusive, without modulo bias; the ends may come in either order.
    int range(int minInclusive, int maxInclusive);
    // Uniform between the ends, both of which can come out; they may come in either order.
    float range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], 0 and 1 included (steps of 1 / (2^24 - 1)).
    float value01();
    // Uniform in [0, count); count must be positive.
    int index(int count);
    // A rotation drawn uniformly from all rotations (unit length).
    Quaternion rotationUniform();
    // A point drawn uniformly from the ball of radius 1 (surface included).
    Vector3 insideUnitSphere();

  private:
    uint64_t seed_ = 1;
    uint32_t state_[4] = {};
};

}  // namespace wakeline
