#pragma once

namespace wakeline {

struct EngineContext;

// The rider's hazards: Shark and its view cone PlayerArea.
void registerHazardsModule(EngineContext& context);

}  // namespace wakeline
