#pragma once

#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

struct ShapeHit {
    ShapeId shape = 0;
    Vector3 point;
    // Unit, world space, facing the ray's origin side of the surface.
    Vector3 normal;
    // Along the ray from its origin.
    float distanceUnits = 0;
};

}  // namespace wakeline
