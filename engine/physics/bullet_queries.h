#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <optional>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"
#include "engine/physics/shape_hit.h"

namespace wakeline {

// Shapes on layers in layerMask that overlap the sphere, sorted by id.
std::vector<ShapeId> overlapSphere(btCollisionWorld& world, Vector3 center, float radiusUnits,
                                   LayerMask layerMask, bool includeTriggers);

// The nearest shape on a layer in layerMask along the ray; direction is unit length.
std::optional<ShapeHit> raycast(const btCollisionWorld& world, Vector3 origin, Vector3 direction,
                                float maxDistanceUnits, LayerMask layerMask, bool includeTriggers);

}  // namespace wakeline
