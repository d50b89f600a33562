#include "engine/ui/component_roles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/type_cast.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

namespace {

// The roles of a type met for the first time, or one pushed out of the table in front. Out of
// line, so that the table's answer costs no more than its compare.
[[gnu::noinline]] const ComponentRoles& rolesFromMap(const Component& component,
                                                     const std::type_info* type) {
    // Keyed by the type_info object itself, as typeCast is: a pointer compare per probe.
    static std::unordered_map<const std::type_info*, ComponentRoles> rolesByType;
    auto found = rolesByType.find(type);
    if (found == rolesByType.end()) {
        const ComponentRoles roles{
            .behaviour = typeCast<const Behaviour>(&component) != nullptr,
            .graphic = typeCast<const Graphic>(&component) != nullptr,
            .rectMask = typeCast<const RectMask>(&component) != nullptr,
            .pointerTarget = typeCast<const PointerTarget>(&component) != nullptr,
            .rectTransform = typeCast<const RectTransform>(&component) != nullptr,
            .canvas = typeCast<const Canvas>(&component) != nullptr};
        found = rolesByType.emplace(type, roles).first;
    }
    // The map's elements stay where they are as it grows.
    return found->second;
}

}  // namespace

const ComponentRoles& componentRolesOf(const Component& component) {
    // An interface is made of a handful of component types, asked about for every component of
    // every widget a layout places: a small table in front of the map answers nearly all of
    // them without its hashing and bucket arithmetic. A slot holds the last type that fell in it.
    struct Slot {
        const std::type_info* type = nullptr;
        const ComponentRoles* roles = nullptr;
    };
    constexpr int slotBits = 6;
    static std::array<Slot, std::size_t{1} << slotBits> recent;
    const std::type_info* type = &typeid(component);
    // Fibonacci hashing: the top bits of the product spread types that lie close in memory.
    Slot& slot =
        recent[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15u) >> (64 - slotBits)];
    if (slot.type != type) {
        slot = Slot{type, &rolesFromMap(component, type)};
    }
    return *slot.roles;
}

bool holdsCanvas(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (componentRolesOf(*component).canvas) {
            return true;
        }
    }
    return false;
}

}  // namespace wakeline
