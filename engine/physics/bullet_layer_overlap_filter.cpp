/*
 * Answers for Bullet's broadphase whether a pair with overlapping bounds is worth keeping, by the
 * same mayObjectsCollide test that the dispatcher applies again before contact testing.
 */
#include "engine/physics/bullet_layer_overlap_filter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/bullet_collision_tag.h"

namespace wakeline {

bool BulletLayerOverlapFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                       btBroadphaseProxy* b) const {
    return mayObjectsCollide(*static_cast<const btCollisionObject*>(a->m_clientObject),
                             *static_cast<const btCollisionObject*>(b->m_clientObject));
}

}  // namespace wakeline
