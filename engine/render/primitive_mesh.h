#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/mesh.h"

namespace wakeline {

// The built-in shapes, numbered as scenes store them.
enum class PrimitiveType { sphere = 0, capsule = 1, cylinder = 2, cube = 3, plane = 4, quad = 5 };
inline constexpr PrimitiveType allPrimitiveTypes[] = {
    PrimitiveType::sphere, PrimitiveType::capsule, PrimitiveType::cylinder,
    PrimitiveType::cube,   PrimitiveType::plane,   PrimitiveType::quad};

// A new mesh of a built-in shape, centred on the origin, long axis +y, with smooth normals where
// the surface is smooth, hard edges at the cube's edges and the cylinder's rims, one uv set and
// its bounds:
//   sphere   1 across (radius 0.5);
//   capsule  1 across, 2 high: a cylinder of height 1 capped by two half spheres of radius 0.5;
//   cylinder 1 across, 2 high, with flat caps;
//   cube     1 x 1 x 1, 24 vertices (4 per face) and 36 indices;
//   plane    10 x 10 in the xz plane facing +y, 11 x 11 vertices;
//   quad     1 x 1 in the xy plane facing -z (towards a camera looking along +z), 4 vertices.
// Each is named after its shape ("Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad").
std::shared_ptr<Mesh> primitiveMesh(PrimitiveType type);

std::string_view primitiveName(PrimitiveType type);

// The content path the primitives module registers each built-in mesh under, so scenes can name
// it: "meshes/primitives/cube" and so on.
std::string primitiveMeshPath(PrimitiveType type);

}  // namespace wakeline
