#include "engine/ui/value_listeners.h"

#include <cstdio>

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
    if (const auto* registry = runtime.service<ComponentRegistry>()) {
        // Copy: an operation may rebind the control.
        const std::vector<OperationBinding> snapshot = bindings;
        for (const OperationBinding& binding : snapshot) {
            Component* target = binding.target.get();
            if (target == nullptr) {
                continue;
            }
            const ComponentType* type = registry->typeOf(*target);
            const OperationInfo* operation =
                type ? type->findOperation(binding.operation) : nullptr;
            const bool passesValue = operation != nullptr &&
                                     operation->argument == ArgumentKind::number &&
                                     std::holds_alternative<std::monostate>(binding.argument);
            if (passesValue) {
                std::string error;
                if (!registry->call(*target, binding.operation, value, &error)) {
                    std::fprintf(stderr, "wakeline: value binding on \"%s\": %s\n",
                                 target->gameObject().path().c_str(), error.c_str());
                }
            } else {
                binding.invoke(*registry);
            }
        }
    }
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        listener(value);
    }
}

}  // namespace wakeline
