#pragma once

namespace wakeline {

struct EngineContext;

// The steering controller and the HUD behaviours around the rider: Controller, StackHandler,
// UIPosition, Tutorial, PerformanceCounter.
void registerFlowRiderModule(EngineContext& context);

}  // namespace wakeline
