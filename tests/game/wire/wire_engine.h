#pragma once

#include <string>
#include <utility>

#include "engine/content/engine_context.h"
#include "engine/physics/physics_module.h"
#include "engine/primitives/primitives_module.h"
#include "engine/render/render_module.h"
#include "game/wire/wire_module.h"

namespace wakeline::testing {

// Registers what a wire needs (drawing data, physics for its collider, primitive objects for its
// source shapes) and the wire module itself, then loads an empty scene to build in.
inline Scene& prepareWireScene(EngineContext& engine, std::string sceneName) {
    registerPhysicsModule(engine);
    registerRenderModule(engine);
    registerPrimitivesModule(engine);
    registerWireModule(engine);
    return engine.runtime.scenes().loadEmpty(std::move(sceneName));
}

}  // namespace wakeline::testing
