/*
 * Reaches a component's placement and runtime through its owning object, so neither call works
 * until an object owns the component.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace wakeline {

Transform& Component::transform() const {
    return gameObject_->transform();
}

Runtime& Component::runtime() const {
    return gameObject_->scene().runtime();
}

void Component::reportState(nlohmann::json&) const {}

}  // namespace wakeline
