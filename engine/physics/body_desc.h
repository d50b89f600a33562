#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

// Dynamic bodies are moved by the simulation; kinematic ones follow the transform set on them and
// push dynamic bodies out of the way; static ones never move unless teleported.
enum class BodyKind { Dynamic, Kinematic, Static };

struct BodyDesc {
    BodyKind kind = BodyKind::Dynamic;
    // Used by dynamic bodies only; must be above zero.
    float massKg = 1;
    Vector3 position;
    Quaternion rotation;
    bool useGravity = true;
    // Per second: each step multiplies the velocity by 1 / (1 + drag * step seconds).
    float drag = 0;
    float angularDrag = 0.05f;
};

}  // namespace wakeline
