#include "game/flow/flow_module.h"

#include "engine/content/engine_context.h"
#include "game/flow/controller.h"
#include "game/flow/game_handler.h"
#include "game/flow/level_loader.h"
#include "game/flow/performance_counter.h"
#include "game/flow/ski_controller.h"
#include "game/flow/stack_handler.h"
#include "game/flow/tutorial.h"
#include "game/flow/ui_position.h"

namespace wakeline {

void registerFlowModule(EngineContext& context) {
    context.registry.add<GameHandler>("GameHandler");
    context.registry.add<SkiController>("SkiController");
    context.registry.add<LevelLoader>("LevelLoader");
    context.registry.add<Controller>("Controller");
    context.registry.add<StackHandler>("StackHandler");
    context.registry.add<UIPosition>("UIPosition");
    context.registry.add<Tutorial>("Tutorial");
    context.registry.add<PerformanceCounter>("PerformanceCounter");
}

}  // namespace wakeline
