/*
 * Turns object and asset pointers into the JSON a report shows, keeping each described object in
 * order so that callers can follow the reference itself.
 */
#include "engine/reflect/field_description.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

nlohmann::json FieldDescription::describe(const Object* target) const {
    // Recorded before the null test, so an empty reference has its entry too.
    described_.push_back(target);
    if (target == nullptr) {
        return nullptr;
    }
    if (const auto* object = dynamic_cast<const GameObject*>(target)) {
        return object->path();
    }
    // Tested before Component, so a transform gives its object's path without a ":Type" ending.
    if (const auto* transform = dynamic_cast<const Transform*>(target)) {
        return transform->gameObject().path();
    }
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        const ComponentType* type = registry_.typeOf(*component);
        return component->gameObject().path() + ":" + (type ? type->name : "component");
    }
    return nullptr;
}

nlohmann::json FieldDescription::describeAsset(const void* asset) const {
    if (asset == nullptr) {
        return nullptr;
    }
    // Calling an empty std::function would throw, hence the test.
    std::string path = assetPath_ ? assetPath_(asset) : std::string();
    return path.empty() ? nlohmann::json("(made in code)") : nlohmann::json(path);
}

}  // namespace wakeline
