#pragma once

#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

struct ContactPoint {
    Vector3 position;
    // Unit, world space, pointing from shapeB towards shapeA.
    Vector3 normal;
    // Negative while the shapes overlap.
    float separationUnits = 0;
};

enum class ContactEventKind { Begin, End };

// A change in whether two shapes touch. shapeA < shapeB always.
struct ContactEvent {
    ContactEventKind kind = ContactEventKind::Begin;
    ShapeId shapeA = 0;
    ShapeId shapeB = 0;
    // Either shape is a trigger.
    bool isTrigger = false;
    // Where they touch at the beginning; empty for an end.
    std::vector<ContactPoint> points;
};

}  // namespace wakeline
