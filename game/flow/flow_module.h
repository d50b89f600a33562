#pragma once

namespace wakeline {

struct EngineContext;

// The level play and the ride: GameHandler, SkiController and LevelLoader; the steering
// controller and the HUD behaviours around the rider: Controller, StackHandler, UIPosition,
// Tutorial, PerformanceCounter.
void registerFlowModule(EngineContext& context);

}  // namespace wakeline
