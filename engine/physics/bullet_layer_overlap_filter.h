#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace wakeline {

// Decides which broadphase pairs Bullet keeps, by our rules rather than its filter groups: the
// 32 layers would need every bit of a group, leaving none for kinematic and static.
class BulletLayerOverlapFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace wakeline
