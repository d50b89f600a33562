/*
 * Registers the joystick type by name and hands the runtime ownership of a swipe detector that
 * keeps a reference to that runtime.
 */
#include "platform/platform_input_module.h"

#include <memory>

#include "engine/content/engine_context.h"
#include "platform/swipe_detector.h"
#include "platform/virtual_joystick.h"

namespace wakeline {

void registerPlatformInputModule(EngineContext& context) {
    context.registry.add<VirtualJoystick>("VirtualJoystick");
    context.runtime.addSystem(std::make_unique<SwipeDetector>(context.runtime));
}

}  // namespace wakeline
