#pragma once

namespace wakeline {

struct EngineContext;

// Screen and scene effects: ScreenWaterDistortion, Particle, ClearParticle, AutoRotate, Girl2D.
// Their classes live in wakeline::effects, where the game's Particle does not meet the engine's
// particle record of the same name.
void registerEffectsModule(EngineContext& context);

}  // namespace wakeline
