#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btTransform.h>

namespace wakeline {

enum class SphereOverlap { Apart, Overlapping, TooCloseToTell };

// Whether a sphere meets a sphere, box or capsule placed at pose, worked out in closed form as
// Bullet's own pair test sees the shapes: a box or capsule is its core grown by its collision
// margin, so a box's edges and corners are rounded by the margin, and a sphere touching it at
// distance zero overlaps. A centre inside a core overlaps, which Bullet's penetration solver
// finds at many times the cost. The answer is given only where it is clear by more than Bullet's
// rounding and convergence tolerances (toleranceUnits, see sphereOverlapTolerance): within that
// band of touching and for any other kind of shape it is TooCloseToTell, and the caller asks
// Bullet.
SphereOverlap sphereOverlap(const btCollisionShape& shape, const btTransform& pose,
                            const btVector3& center, btScalar radiusUnits, btScalar toleranceUnits);

// The band for a query near coordinates of the given size: a millimetre, grown with the size of
// the numbers so that float rounding far from the origin stays well inside it.
btScalar sphereOverlapTolerance(const btVector3& center, btScalar radiusUnits,
                                const btVector3& shapeOrigin);

}  // namespace wakeline
