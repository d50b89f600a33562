#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"
#include "engine/reflect/type_info.h"

namespace wakeline {

// Every component type that content may name, with its reflected fields and operations.
// Owned by the application and reachable as a runtime service.
class ComponentRegistry {
  public:
    template <class C>
    ComponentType& add(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->type = std::type_index(typeid(C));
        type->isBehaviour = std::is_base_of_v<Behaviour, C>;
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
            type->create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
        }
        TypeBuilder<C> builder(type->fields, &type->operations);
        C::reflect(builder);
        return insert(std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    // The type of a component object (its most-derived registered type).
    const ComponentType* typeOf(const Component& component) const;
    std::vector<std::string> names() const;

    // Calls a named operation on a component; false (and a message) when the component's type
    // has no such operation or the argument does not fit.
    bool call(Component& target, std::string_view operation, const OperationArgument& argument,
              std::string* error = nullptr) const;

  private:
    ComponentType& insert(std::unique_ptr<ComponentType> type);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
    // typeOf's answers by the type_info object itself, so that a repeated look-up costs a
    // pointer hash instead of hashing and comparing the type's name; null for types not added.
    mutable std::unordered_map<const std::type_info*, const ComponentType*> byTypeInfo_;
};

}  // namespace wakeline
