#include "game/flow/flow_module.h"

#include "engine/content/engine_context.h"
#include "game/flow/game_handler.h"
#include "game/flow/level_loader.h"
#include "game/flow/ski_controller.h"

namespace wakeline {

void registerFlowModule(EngineContext& context) {
    context.registry.add<GameHandler>("GameHandler");
    context.registry.add<SkiController>("SkiController");
    context.registry.add<LevelLoader>("LevelLoader");
}

}  // namespace wakeline
