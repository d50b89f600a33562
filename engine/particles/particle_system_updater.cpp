/*
 * Steps each listed system by the clock its settings choose and totals the living for the report.
 */
#include "engine/particles/particle_system_updater.h"

#include <nlohmann/json.hpp>

#include "engine/particles/particle_system.h"

namespace wakeline {

void ParticleSystemUpdater::afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) {
    // Summed afresh after each system's step, so the total includes this frame's births and
    // deaths.
    particleCount_ = 0;
    systems_.forEach([&](ParticleSystem& system) {
        system.simulate(system.main.useUnscaledTime ? unscaledDeltaSeconds : deltaSeconds);
        particleCount_ += static_cast<std::size_t>(system.particleCount());
    });
}

void ParticleSystemUpdater::report(nlohmann::json& section) const {
    section["systems"] = systemCount();
    section["particles"] = particleCount();
}

}  // namespace wakeline
