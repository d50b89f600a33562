/*
 * Keeps listeners under increasing ids, in the order added, and calls them after the content
 * bindings.
 */
#include "engine/ui/value_listeners.h"

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

int ValueListeners::add(Listener listener) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ValueListeners::remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ValueListeners::notify(float value, const std::vector<OperationBinding>& bindings,
                            const Runtime& runtime) const {
    // Without a registry the bindings are skipped, but the listeners still run.
    if (const auto* registry = runtime.service<ComponentRegistry>()) {
        invokeAll(bindings, *registry);
    }
    // Iterating over a copy lets a listener add or remove entries; such changes count from the
    // next notification.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        listener(value);
    }
}

}  // namespace wakeline
