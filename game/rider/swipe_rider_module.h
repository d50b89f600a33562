#pragma once

namespace wakeline {

struct EngineContext;

// Adds the swipe-steered rider (PlayerController) to the component registry.
void registerSwipeRiderModule(EngineContext& context);

}  // namespace wakeline
