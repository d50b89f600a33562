/*
 * Runs the operations bound to an object each time it is enabled, handing them the runtime's
 * ComponentRegistry; with no such service registered, nothing runs.
 */
#include "engine/content/enable_binding.h"

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

void EnableBinding::reflect(TypeBuilder<EnableBinding>& type) {
    type.field("onEnabled", &EnableBinding::onEnabled);
}

void EnableBinding::onEnable() {
    if (const auto* registry = runtime().service<ComponentRegistry>()) {
        invokeAll(onEnabled, *registry);
    }
}

}  // namespace wakeline
