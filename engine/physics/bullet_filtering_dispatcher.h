#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace wakeline {

// Our pair rules in place of Bullet's, which leave out kinematic against static. Kinematic and
// static pairs are still detected (so they report contacts) but never pushed apart, and neither
// is anything touching a trigger.
class BulletFilteringDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
};

}  // namespace wakeline
