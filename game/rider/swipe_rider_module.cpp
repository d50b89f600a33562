/*
 * Registers the swipe-steered rider alone, without the other rider components or the BobWave
 * system.
 */
#include "game/rider/swipe_rider_module.h"

#include "engine/content/engine_context.h"
#include "game/rider/player_controller.h"

namespace wakeline {

void registerSwipeRiderModule(EngineContext& context) {
    context.registry.add<PlayerController>("PlayerController");
}

}  // namespace wakeline
