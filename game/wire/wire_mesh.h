#pragma once

#include <memory>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"

namespace wakeline {

// Every generated wire mesh carries this name.
inline constexpr const char* wireMeshName = "Marrowfen";

// A new readable mesh named wireMeshName holding one copy of source per pair of neighbouring
// points: block h of every array is segment h's copy in the source's own order, its indices
// shifted by h times the source's vertex count. Each copy is lifted by half of sourceHeight,
// scaled to 2 * wireRadius across and |b - a| / sourceHeight along its axis, turned by the
// shortest arc from up onto b - a and placed at a, then taken through worldToLocal; normals
// get that turn only. Bounds are recalculated. Fewer than two points give an empty mesh.
// source must be readable, centred on its origin with its long axis along +y.
std::shared_ptr<Mesh> buildWireMesh(const std::vector<Vector3>& points, const Mesh& source,
                                    float sourceHeight, float wireRadius,
                                    const Matrix4x4& worldToLocal);

}  // namespace wakeline
