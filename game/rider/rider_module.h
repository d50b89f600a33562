#pragma once

namespace wakeline {

struct EngineContext;

// The rider and what connects it to the world: AnimationHandler, HitDetection, Ramp, Ragdoll,
// Floater, FloatObjectScript.
void registerRiderModule(EngineContext& context);

}  // namespace wakeline
