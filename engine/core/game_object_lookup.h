/*
 * Finds components by type on an object, below it or above it. The single-object look-ups test
 * components in the order they were added; the downward ones run them at each object
 * visitDepthFirst reaches, and the upward one follows the parent links. Results are raw pointers
 * that own nothing, and a failed search gives null or an empty vector.
 */
#pragma once

// Template look-ups of GameObject; included at the end of game_object.h.

#include "engine/core/transform.h"
#include "engine/core/type_cast.h"

namespace wakeline {

template <class T>
T* GameObject::getComponent() const {
    // An object's transform is a member, so it is returned without a search or a cast.
    if constexpr (std::is_same_v<T, Transform>) {
        return &transform();
    } else {
        for (const auto& component : components_) {
            if (auto* match = typeCast<T>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> result;
    for (const auto& component : components_) {
        if (auto* match = typeCast<T>(component.get())) {
            result.push_back(match);
        }
    }
    return result;
}

template <class T, class Visit>
bool GameObject::visitDepthFirst(bool includeInactive, Visit&& visit) const {
    // Applies to the starting object too: a search from an inactive object finds nothing unless
    // includeInactive is set.
    if (!includeInactive && !activeInHierarchy_) {
        return false;
    }
    if (visit(*this)) {
        return true;
    }
    for (Transform* child : transform_.children()) {
        const GameObject& object = child->gameObject();
        // True from a visit unwinds through every level and ends the whole walk. The visitor is
        // passed on without forwarding because each child uses it again.
        if (object.template visitDepthFirst<T>(includeInactive, visit)) {
            return true;
        }
    }
    return false;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visitDepthFirst<T>(includeInactive, [&](const GameObject& object) {
        found = object.getComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    visitDepthFirst<T>(includeInactive, [&](const GameObject& object) {
        for (T* match : object.getComponents<T>()) {
            result.push_back(match);
        }
        return false;
    });
    return result;
}

template <class T>
T* GameObject::getComponentInParent() const {
    // Starts at the object itself and ignores whether the objects are active.
    for (const Transform* at = &transform_; at != nullptr; at = at->parent()) {
        if (T* match = at->gameObject().getComponent<T>()) {
            return match;
        }
    }
    return nullptr;
}

}  // namespace wakeline
