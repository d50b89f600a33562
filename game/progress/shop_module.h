#pragma once

namespace wakeline {

struct EngineContext;

// Adds the shop behaviours (the tabbed shop and the split livery and skin panels) to the
// component registry. Their scenes also hold the popups of the progress module and the ad
// actions of the ads module, which register themselves.
void registerShopModule(EngineContext& context);

}  // namespace wakeline
