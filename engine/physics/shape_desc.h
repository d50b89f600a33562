#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

enum class ShapeKind { Sphere, Box, Capsule, TriangleMesh };

// One collision shape of a body, placed relative to the body's origin. Only the fields of its kind
// are read.
struct ShapeDesc {
    ShapeId id = 0;
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 localPosition;
    Quaternion localRotation;
    // Triggers report overlaps but never push anything.
    bool isTrigger = false;
    // 0..31.
    int layer = 0;

    float radiusUnits = 0.5f;               // sphere, capsule
    Vector3 boxSizeUnits = Vector3::one();  // full edge lengths
    float capsuleHeightUnits = 2;  // along local y, end caps included; at least 2 * radius is used
    // Triangle meshes: three indices per triangle. Only static and kinematic bodies may carry
    // them, since a concave shape has no useful mass distribution.
    std::vector<Vector3> meshVertices;
    std::vector<std::uint32_t> meshIndices;
};

}  // namespace wakeline
