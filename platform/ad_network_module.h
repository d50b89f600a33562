#pragma once

namespace wakeline {

struct EngineContext;

// The local advertising network: the AdNetwork system (also the runtime's AdNetwork service)
// and the AdScreen component its panels carry.
void registerAdNetworkModule(EngineContext& context);

}  // namespace wakeline
