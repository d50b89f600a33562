/*
 * Registers the behaviours of the level play, each under its class name as a string. Modules below
 * this one reach the game handler and the ski controller through the LevelPlay and RideRig bases;
 * only the concrete classes are registered here.
 */
#include "game/flow/flow_module.h"

#include "engine/content/engine_context.h"
#include "game/flow/controller.h"
#include "game/flow/free_ride.h"
#include "game/flow/game_handler.h"
#include "game/flow/level_loader.h"
#include "game/flow/pause_control.h"
#include "game/flow/performance_counter.h"
#include "game/flow/ride_coins_label.h"
#include "game/flow/ski_controller.h"
#include "game/flow/sound_toggle.h"
#include "game/flow/stack_handler.h"
#include "game/flow/tutorial.h"
#include "game/flow/ui_position.h"

namespace wakeline {

void registerFlowModule(EngineContext& context) {
    context.registry.add<GameHandler>("GameHandler");
    context.registry.add<SkiController>("SkiController");
    context.registry.add<LevelLoader>("LevelLoader");
    // Looks up GameHandler and SkiController through their Instance handles at run time and tests
    // both for null, so it does not depend on their being registered first.
    context.registry.add<Controller>("Controller");
    context.registry.add<StackHandler>("StackHandler");
    context.registry.add<UIPosition>("UIPosition");
    context.registry.add<Tutorial>("Tutorial");
    context.registry.add<PerformanceCounter>("PerformanceCounter");
    context.registry.add<PauseControl>("PauseControl");
    context.registry.add<SoundToggle>("SoundToggle");
    context.registry.add<RideCoinsLabel>("RideCoinsLabel");
    context.registry.add<FreeRide>("FreeRide");
}

}  // namespace wakeline
