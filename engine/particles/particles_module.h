#pragma once

namespace wakeline {

struct EngineContext;

// Adds the ParticleSystem component and the ParticleSystemUpdater that steps it.
void registerParticlesModule(EngineContext& context);

}  // namespace wakeline
