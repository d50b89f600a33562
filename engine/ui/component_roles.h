#pragma once

namespace wakeline {

class Component;

// What the interface layout asks of every component of every widget it places (a behaviour? a
// graphic, a mask, a pointer target, a rect transform?), worked out once per component type, so
// that the questions cost one look-up per component instead of one type test each.
struct ComponentRoles {
    bool behaviour = false;
    bool graphic = false;
    bool rectMask = false;
    bool pointerTarget = false;
    bool rectTransform = false;
};

// Main thread only, like every look-up in the engine.
const ComponentRoles& componentRolesOf(const Component& component);

}  // namespace wakeline
