/*
 * Adds the two hazard component types to the context's registry, each under its own class name.
 */
#include "game/rider/hazards_module.h"

#include "engine/content/engine_context.h"
#include "game/rider/field_of_view.h"
#include "game/rider/shark.h"

namespace wakeline {

void registerHazardsModule(EngineContext& context) {
    context.registry.add<PlayerArea>("PlayerArea");
    context.registry.add<Shark>("Shark");
}

}  // namespace wakeline
