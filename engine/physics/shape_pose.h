#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

// Where a shape sits on its body, relative to the body's origin.
struct ShapePose {
    ShapeId shape = 0;
    Vector3 localPosition;
    Quaternion localRotation;
};

}  // namespace wakeline
