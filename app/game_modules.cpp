#include "app/game_modules.h"

#include "app/demo_behaviours.h"
#include "engine/content/engine_context.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"

namespace wakeline {

void registerGameModules(EngineContext& context) {
    // Input first: its frame start latches what every later system and behaviour reads.
    registerInputModule(context);
    registerUiModule(context);
    registerDemoBehaviours(context.registry);
}

}  // namespace wakeline
