#pragma once

namespace wakeline {

class Component;
class GameObject;

// What the interface layout asks of every component of every widget it places (a behaviour? a
// graphic, a mask, a pointer target, a rect transform, a canvas?), worked out once per component
// type, so that the questions cost one look-up per component instead of one type test each.
struct ComponentRoles {
    bool behaviour = false;
    bool graphic = false;
    bool rectMask = false;
    bool pointerTarget = false;
    bool rectTransform = false;
    bool canvas = false;
};

// Main thread only, like every look-up in the engine.
const ComponentRoles& componentRolesOf(const Component& component);
// Whether the object has a Canvas (as getComponent<Canvas>() != nullptr), by the roles.
bool holdsCanvas(const GameObject& object);

}  // namespace wakeline
