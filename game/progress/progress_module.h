#pragma once

namespace wakeline {

struct EngineContext;

// The reward progress and popup behaviours (RewardHandler, PopupController, Popup) and the shops
// (the tabbed shop Characters and the split livery and skin panels CharacterSKI, CharacterSKIN).
// The shop scenes also hold the ad actions of the ads module, which registers them.
void registerProgressModule(EngineContext& context);

}  // namespace wakeline
