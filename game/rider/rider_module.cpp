/*
 * Registers the rider's parts with the engine: one shared system goes to the runtime and the
 * component types go to the registry, each under a name equal to its class name.
 */
#include "game/rider/rider_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "game/rider/animation_handler.h"
#include "game/rider/bob_wave.h"
#include "game/rider/field_of_view.h"
#include "game/rider/float_object_script.h"
#include "game/rider/floater.h"
#include "game/rider/hit_detection.h"
#include "game/rider/player_controller.h"
#include "game/rider/ragdoll.h"
#include "game/rider/ramp.h"
#include "game/rider/shark.h"

namespace wakeline {

void registerRiderModule(EngineContext& context) {
    // BobWave is a runtime system rather than a component, so the runtime takes ownership of the
    // single instance.
    context.runtime.addSystem(std::make_unique<BobWave>());
    context.registry.add<AnimationHandler>("AnimationHandler");
    context.registry.add<HitDetection>("HitDetection");
    context.registry.add<Ramp>("Ramp");
    context.registry.add<Ragdoll>("Ragdoll");
    context.registry.add<Floater>("Floater");
    context.registry.add<FloatObjectScript>("FloatObjectScript");
    context.registry.add<PlayerArea>("PlayerArea");
    context.registry.add<Shark>("Shark");
    // registerSwipeRiderModule adds this same type under the same name.
    context.registry.add<PlayerController>("PlayerController");
}

}  // namespace wakeline
