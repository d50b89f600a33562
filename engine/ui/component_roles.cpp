#include "engine/ui/component_roles.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/type_cast.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

const ComponentRoles& componentRolesOf(const Component& component) {
    // Keyed by the type_info object itself, as typeCast is: a pointer compare per probe.
    static std::unordered_map<const std::type_info*, ComponentRoles> rolesByType;
    const std::type_info* type = &typeid(component);
    auto found = rolesByType.find(type);
    if (found == rolesByType.end()) {
        const ComponentRoles roles{
            .behaviour = typeCast<const Behaviour>(&component) != nullptr,
            .graphic = typeCast<const Graphic>(&component) != nullptr,
            .rectMask = typeCast<const RectMask>(&component) != nullptr,
            .pointerTarget = typeCast<const PointerTarget>(&component) != nullptr,
            .rectTransform = typeCast<const RectTransform>(&component) != nullptr};
        found = rolesByType.emplace(type, roles).first;
    }
    return found->second;
}

}  // namespace wakeline
