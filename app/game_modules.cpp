#include "app/game_modules.h"

#include "app/demo_behaviours.h"
#include "engine/content/engine_context.h"

namespace wakeline {

void registerGameModules(EngineContext& context) {
    registerDemoBehaviours(context.registry);
}

}  // namespace wakeline
