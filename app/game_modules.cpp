#include "app/game_modules.h"

#include "app/demo_behaviours.h"
#include "engine/animation/animation_module.h"
#include "engine/audio/audio_module.h"
#include "engine/content/engine_context.h"
#include "engine/input/input_module.h"
#include "engine/particles/particles_module.h"
#include "engine/physics/physics_module.h"
#include "engine/primitives/primitives_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "game/ads/ads_module.h"
#include "game/effects/effects_module.h"
#include "game/flow/flow_module.h"
#include "game/progress/progress_module.h"
#include "game/rider/rider_module.h"
#include "game/wire/wire_module.h"
#include "platform/ad_network_module.h"
#include "platform/platform_input_module.h"
#include "platform/platform_module.h"

namespace wakeline {

void registerGameModules(EngineContext& context) {
    // The engine's systems are added in frame-stage order (the runtime refuses any other): input
    // is latched, then routed to the interface and the gestures; physics steps; animation poses
    // before particles and sound follow them; the platform's services; drawing comes last.
    registerInputModule(context);
    registerUiModule(context);
    registerPlatformInputModule(context);
    registerPhysicsModule(context);
    registerAnimationModule(context);
    registerParticlesModule(context);
    registerAudioModule(context);
    registerPlatformModule(context);
    registerAdNetworkModule(context);
    registerRenderModule(context);
    registerPrimitivesModule(context);
    registerWireModule(context);
    registerRiderModule(context);
    registerFlowModule(context);
    registerProgressModule(context);
    registerAdsModule(context);
    registerEffectsModule(context);
    registerDemoBehaviours(context.registry);
}

}  // namespace wakeline
