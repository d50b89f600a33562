#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/body_desc.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

// Static objects sleep: Bullet then leaves their bounds alone each step (they are refreshed when
// the object is placed) and still tests them against every awake object. The others never sleep,
// so a body moved by its transform keeps reporting contacts.
inline int activationStateFor(BodyKind kind) {
    return kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
}

class BulletBody;
class BulletShape;

// The user pointer of every collision object a PhysicsWorld puts into Bullet: what the filters,
// the contact tracker and the queries read to get from Bullet's objects back to ours.
struct CollisionTag {
    BulletBody* body = nullptr;
    // The one shape the object carries, or null for a body's core holding a compound or nothing.
    BulletShape* shape = nullptr;
    // Of the shapes the object carries.
    LayerMask layers = 0;
    // That any of those shapes may touch.
    LayerMask collidingLayers = 0;
};

inline const CollisionTag& tagOf(const btCollisionObject& object) {
    return *static_cast<const CollisionTag*>(object.getUserPointer());
}

// The shape of object that a contact point or ray hit names; childIndex is the compound child
// index Bullet reports and is read only for objects carrying a compound.
BulletShape& shapeAt(const btCollisionObject& object, int childIndex);

// Broadphase and dispatcher rule: never parts of one body, never two static bodies, and only
// when a layer of each side may touch a layer of the other.
bool mayObjectsCollide(const btCollisionObject& a, const btCollisionObject& b);

// Sets Bullet's compound child filters to the per-shape layer rule. Bullet keeps these hooks as
// process-wide function pointers; the function set is stateless and leaves shapes of other users
// of Bullet alone, so setting it again is harmless.
void installCompoundChildFilter();

}  // namespace wakeline
