/*
 * Registers the AdScreen component type, then gives the runtime a new AdNetwork as a system and
 * publishes that same object as a service.
 */
#include "platform/ad_network_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "platform/ad_network.h"
#include "platform/ad_network_screen.h"

namespace wakeline {

void registerAdNetworkModule(EngineContext& context) {
    context.registry.add<AdScreen>("AdScreen");
    AdNetwork& network = context.runtime.addSystem(std::make_unique<AdNetwork>(context.runtime));
    context.runtime.setService(&network);
}

}  // namespace wakeline
