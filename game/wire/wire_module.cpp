#include "game/wire/wire_module.h"

#include "engine/content/engine_context.h"
#include "game/wire/rope.h"

namespace wakeline {

void registerWireModule(EngineContext& context) {
    context.registry.add<Rope>("Rope");
}

}  // namespace wakeline
