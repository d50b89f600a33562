/*
 * Adds four types to the registry under their string names, then builds an analytics system on the
 * context's runtime and moves it into that same runtime, which takes over its ownership.
 */
#include "platform/platform_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "platform/analytics.h"
#include "platform/chase_camera.h"
#include "platform/path_curve.h"
#include "platform/path_follower.h"
#include "platform/smooth_follow.h"

namespace wakeline {

void registerPlatformModule(EngineContext& context) {
    context.registry.add<PathCurve>("PathCurve");
    context.registry.add<PathFollower>("PathFollower");
    context.registry.add<ChaseCamera>("ChaseCamera");
    context.registry.add<SmoothFollow>("SmoothFollow");
    context.runtime.addSystem(std::make_unique<Analytics>(context.runtime));
}

}  // namespace wakeline
