#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

// Where a body's origin sits in the world.
struct BodyPose {
    Vector3 position;
    Quaternion rotation;
};

}  // namespace wakeline
