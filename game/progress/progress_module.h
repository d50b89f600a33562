#pragma once

namespace wakeline {

struct EngineContext;

// Adds the reward progress and popup behaviours to the component registry.
void registerProgressModule(EngineContext& context);

}  // namespace wakeline
