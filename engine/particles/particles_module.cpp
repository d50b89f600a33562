/*
 * Registers the component type by name and gives the runtime ownership of the updater that enabled
 * systems add themselves to.
 */
#include "engine/particles/particles_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_system_updater.h"

namespace wakeline {

void registerParticlesModule(EngineContext& context) {
    context.registry.add<ParticleSystem>("ParticleSystem");
    context.runtime.addSystem(std::make_unique<ParticleSystemUpdater>());
}

}  // namespace wakeline
