/*
 * Makes the wire components known to the engine's registry, each under a name that matches its
 * class.
 */
#include "game/wire/wire_module.h"

#include "engine/content/engine_context.h"
#include "game/wire/catenary.h"
#include "game/wire/line.h"
#include "game/wire/rope.h"

namespace wakeline {

void registerWireModule(EngineContext& context) {
    context.registry.add<Catenary>("Catenary");
    context.registry.add<Line>("Line");
    context.registry.add<Rope>("Rope");
}

}  // namespace wakeline
