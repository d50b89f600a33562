/*
 * Adds the reward, popup and shop behaviours to the context's component registry, each under its
 * class name. registerShopModule lists the same three shop classes, so a renamed shop class has to
 * be changed in both functions.
 */
#include "game/progress/progress_module.h"

#include "engine/content/engine_context.h"
#include "game/progress/character_ski.h"
#include "game/progress/character_skin.h"
#include "game/progress/characters.h"
#include "game/progress/popup.h"
#include "game/progress/popup_controller.h"
#include "game/progress/reward_handler.h"

namespace wakeline {

void registerProgressModule(EngineContext& context) {
    context.registry.add<RewardHandler>("RewardHandler");
    context.registry.add<PopupController>("PopupController");
    context.registry.add<Popup>("Popup");
    context.registry.add<Characters>("Characters");
    context.registry.add<CharacterSKI>("CharacterSKI");
    context.registry.add<CharacterSKIN>("CharacterSKIN");
}

}  // namespace wakeline
