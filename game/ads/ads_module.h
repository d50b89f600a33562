#pragma once

namespace wakeline {

struct EngineContext;

// ADManager, ADHandler and the PanelCloser the loading overlay closes with. The ad network
// (registerAdNetworkModule) serves the ads; without it the manager requests nothing.
void registerAdsModule(EngineContext& context);

}  // namespace wakeline
