#pragma once

#include "engine/math/vector3.h"

namespace wakeline {

class Collider;

// The first collider a ray met. Transient: the pointer is valid until the world next changes.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    // Unit, world space, facing the ray's origin side of the surface.
    Vector3 normal;
    // Along the ray from its origin, units.
    float distance = 0;
};

}  // namespace wakeline
