/*
 * Creates the Input system, gives the runtime ownership of it and publishes the same object as a
 * service.
 */
#include "engine/input/input_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "engine/input/input.h"

namespace wakeline {

void registerInputModule(EngineContext& context) {
    Input& input = context.runtime.addSystem(std::make_unique<Input>(context.runtime));
    context.runtime.setService<Input>(&input);
}

}  // namespace wakeline
