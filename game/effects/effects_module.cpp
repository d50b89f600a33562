/*
 * Registers the screen and scene effects under plain names without their namespace, so
 * effects::Particle is known to the registry as "Particle".
 */
#include "game/effects/effects_module.h"

#include "engine/content/engine_context.h"
#include "game/effects/auto_rotate.h"
#include "game/effects/clear_particle.h"
#include "game/effects/girl_2d.h"
#include "game/effects/particle.h"
#include "game/effects/screen_drops_switch.h"
#include "game/effects/screen_water_distortion.h"

namespace wakeline {

void registerEffectsModule(EngineContext& context) {
    context.registry.add<effects::ScreenWaterDistortion>("ScreenWaterDistortion");
    context.registry.add<effects::Particle>("Particle");
    context.registry.add<effects::ClearParticle>("ClearParticle");
    context.registry.add<effects::AutoRotate>("AutoRotate");
    context.registry.add<effects::Girl2D>("Girl2D");
    // Drives a ScreenWaterDistortion through a handle by switching its enabled state, so it has an
    // effect only where one is assigned.
    context.registry.add<effects::ScreenDropsSwitch>("ScreenDropsSwitch");
}

}  // namespace wakeline
