#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

class ComponentRegistry;
class Scene;

// Template copies. The original (a template root, or any scene object used as one) is copied
// with all its children and components and their reflected field values. References that point
// into the original are re-pointed into the copy; references outward are kept. The copy goes into
// the active scene (or the original's own scene when that is a live scene) and wakes at once if
// it is active there.

// Copy under parent (nullptr: a root) keeping the original's local placement.
GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
// Copy at a world position and rotation, then made a child of parent (keeping that placement).
GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// The same for a component of a template: returns the matching component of the copy.
template <class T>
T& matchingComponent(const T& original, GameObject& copy);

template <class T>
requires std::is_base_of_v<Component, T> T& instantiate(const T& original,
                                                        Transform* parent = nullptr) {
    return matchingComponent(original, instantiate(original.gameObject(), parent));
}
template <class T>
requires std::is_base_of_v<Component, T> T& instantiate(const T& original, Vector3 position,
                                                        Quaternion rotation,
                                                        Transform* parent = nullptr) {
    return matchingComponent(original,
                             instantiate(original.gameObject(), position, rotation, parent));
}

namespace detail {
Component& matchingComponent(const Component& original, GameObject& copy);
}

// The component of copy (a copy of original's object) that corresponds to original.

template <class T>
T& matchingComponent(const T& original, GameObject& copy) {
    return static_cast<T&>(detail::matchingComponent(original, copy));
}

// What copying one original takes: its objects in creation order, its components' registered
// types and where each of its objects and components sits in that order. Worked out on the
// first copy and kept by whoever copies the same original again and again (the content loader
// keeps one per template, copied on every load); each copy checks the plan still fits the
// original, object by object and component by component, and works it out again if not.
class CopyPlan {
  public:
    CopyPlan();
    ~CopyPlan();
    CopyPlan(const CopyPlan&) = delete;
    CopyPlan& operator=(const CopyPlan&) = delete;

  private:
    friend GameObject& copyObject(const GameObject& original, Scene& target, Transform* parent,
                                  const ComponentRegistry& registry, CopyPlan& plan);
    struct Details;
    std::unique_ptr<Details> details_;
};

// Copying with an explicit registry and target scene (the content loader and tests use this).
GameObject& copyObject(const GameObject& original, Scene& target, Transform* parent,
                       const ComponentRegistry& registry);
// The same with a kept plan for this original.
GameObject& copyObject(const GameObject& original, Scene& target, Transform* parent,
                       const ComponentRegistry& registry, CopyPlan& plan);

}  // namespace wakeline
