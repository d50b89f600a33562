/*
 * Registers the shop behaviours on their own, under the same names registerProgressModule gives
 * them, without the reward and popup classes.
 */
#include "game/progress/shop_module.h"

#include "engine/content/engine_context.h"
#include "game/progress/character_ski.h"
#include "game/progress/character_skin.h"
#include "game/progress/characters.h"

namespace wakeline {

void registerShopModule(EngineContext& context) {
    context.registry.add<Characters>("Characters");
    context.registry.add<CharacterSKI>("CharacterSKI");
    context.registry.add<CharacterSKIN>("CharacterSKIN");
}

}  // namespace wakeline
