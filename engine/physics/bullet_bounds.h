#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace wakeline {

// The bounds Bullet gives an object where it is now: those of its shape, grown by the distance at
// which contacts are kept. The broadphase may hold larger ones for a static object that moved.
void ownBounds(const btCollisionObject& object, btVector3& low, btVector3& high);

// Whether the box from low to high lies within the box from outerLow to outerHigh.
bool boundsEnclose(const btVector3& outerLow, const btVector3& outerHigh, const btVector3& low,
                   const btVector3& high);

}  // namespace wakeline
