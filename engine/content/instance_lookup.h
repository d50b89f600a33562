#pragma once

#include <string>
#include <string_view>

#include "engine/reflect/contexts.h"

namespace wakeline {

class Component;
class ComponentRegistry;
class GameObject;

// Finding the parts of a template instance that its overrides name.

// The object at a child path inside root: "" is root itself, "Rig/SteeringPivot" walks down by
// name, "Coin[2]" takes the third child named Coin. Null and a reason when nothing or more than
// one child fits a step.
GameObject* findInstanceChild(GameObject& root, std::string_view path, std::string& error);

// The component of object named by "Type" or "Type[1]" (the second of that type). Null and a
// reason when the object has none, or several and no index says which.
Component* findInstanceComponent(GameObject& object, std::string_view key,
                                 const ComponentRegistry& registry, std::string& error);

// The counterpart in copy (a copy of original) of target, an object or component inside
// original: found by the same child and component positions.
ReferenceTarget counterpartIn(const GameObject& original, GameObject& copy,
                              const ReferenceTarget& target);

}  // namespace wakeline
