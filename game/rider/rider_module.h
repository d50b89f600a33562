#pragma once

namespace wakeline {

struct EngineContext;

// The rider and what connects it to the world: AnimationHandler, HitDetection, Ramp, Ragdoll,
// Floater, FloatObjectScript; its hazards, Shark and its view cone PlayerArea; and the
// swipe-steered rider, PlayerController; and the BobWave system the floaters share their sines in.
void registerRiderModule(EngineContext& context);

}  // namespace wakeline
