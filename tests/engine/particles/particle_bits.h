/*
 * Turns particles into the raw 32 bits of their floats, thirteen words each, so that two runs
 * compare as plain integer vectors. Unlike float ==, this tells 0 from -0 and lets equal NaNs
 * match.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/particles/particle_store.h"

namespace wakeline::testing {

// The particles bit for bit, so that any difference in rounding shows.
inline std::vector<std::uint32_t> bitsOf(std::span<const Particle> particles) {
    std::vector<std::uint32_t> bits;
    for (const Particle& particle : particles) {
        // A field missing from this list could differ between two runs without any comparison
        // noticing.
        for (float value : {particle.position.x, particle.position.y, particle.position.z,
                            particle.velocity.x, particle.velocity.y, particle.velocity.z,
                            particle.color.r, particle.color.g, particle.color.b, particle.color.a,
                            particle.size, particle.ageSeconds, particle.lifetimeSeconds}) {
            std::uint32_t valueBits = 0;
            std::memcpy(&valueBits, &value, sizeof valueBits);
            bits.push_back(valueBits);
        }
    }
    return bits;
}

}  // namespace wakeline::testing
