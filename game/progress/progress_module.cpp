#include "game/progress/progress_module.h"

#include "engine/content/engine_context.h"
#include "game/progress/popup.h"
#include "game/progress/popup_controller.h"
#include "game/progress/reward_handler.h"

namespace wakeline {

void registerProgressModule(EngineContext& context) {
    context.registry.add<RewardHandler>("RewardHandler");
    context.registry.add<PopupController>("PopupController");
    context.registry.add<Popup>("Popup");
}

}  // namespace wakeline
