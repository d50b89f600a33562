/*
 * Computes an object's padded world box and tests whether one box holds another, so the first
 * result can serve as the inner box of the second.
 */
#include "engine/physics/bullet_bounds.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace wakeline {

void ownBounds(const btCollisionObject& object, btVector3& low, btVector3& high) {
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    // The threshold is read on each call and moves every face outwards, so the box grows by twice
    // that length per axis.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
}

bool boundsEnclose(const btVector3& outerLow, const btVector3& outerHigh, const btVector3& low,
                   const btVector3& high) {
    // Equal faces count as inside, so a box encloses itself.
    return outerLow.x() <= low.x() && outerLow.y() <= low.y() && outerLow.z() <= low.z() &&
           high.x() <= outerHigh.x() && high.y() <= outerHigh.y() && high.z() <= outerHigh.z();
}

}  // namespace wakeline
