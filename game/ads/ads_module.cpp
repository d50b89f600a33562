/*
 * Registers the three ad behaviours with the engine context's registry, each under a string equal
 * to its class name.
 */
#include "game/ads/ads_module.h"

#include "engine/content/engine_context.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ad_manager.h"
#include "game/ads/panel_closer.h"

namespace wakeline {

void registerAdsModule(EngineContext& context) {
    context.registry.add<ADManager>("ADManager");
    context.registry.add<ADHandler>("ADHandler");
    context.registry.add<PanelCloser>("PanelCloser");
}

}  // namespace wakeline
