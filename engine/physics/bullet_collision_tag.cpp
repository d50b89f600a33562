/*
 * Settles which pairs may collide at two levels and finds the shape behind an object.
 * mayObjectsCollide() compares the masks pooled in the two tags, so it can pass a compound of
 * which only some children match. Once installCompoundChildFilter() has hooked it in,
 * mayChildShapesCollide() then decides for each child pair.
 */
#include "engine/physics/bullet_collision_tag.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <cassert>

#include "engine/physics/bullet_body.h"
#include "engine/physics/bullet_shape.h"

namespace wakeline {

namespace {

// Children of our compounds, and shapes carried alone, point back at their BulletShape.
bool mayChildShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* shapeA = static_cast<const BulletShape*>(a->getUserPointer());
    const auto* shapeB = static_cast<const BulletShape*>(b->getUserPointer());
    if (shapeA == nullptr || shapeB == nullptr) {
        return true;
    }
    return (layerBit(shapeA->layer()) & shapeB->collidingLayers()) != 0;
}

}  // namespace

BulletShape& shapeAt(const btCollisionObject& object, int childIndex) {
    const CollisionTag& tag = tagOf(object);
    if (tag.shape != nullptr) {
        return *tag.shape;
    }
    const auto* compound = static_cast<const btCompoundShape*>(object.getCollisionShape());
    // isCompound() is tested first, so the child count is not read through the cast pointer on
    // another kind of shape.
    assert(object.getCollisionShape()->isCompound() && childIndex >= 0 &&
           childIndex < compound->getNumChildShapes() && "contact names no child of the compound");
    return *static_cast<BulletShape*>(compound->getChildShape(childIndex)->getUserPointer());
}

bool mayObjectsCollide(const btCollisionObject& a, const btCollisionObject& b) {
    const CollisionTag& tagA = tagOf(a);
    const CollisionTag& tagB = tagOf(b);
    if (tagA.body == tagB.body) {
        return false;
    }
    if (tagA.body->kind() == BodyKind::Static && tagB.body->kind() == BodyKind::Static) {
        return false;
    }
    // An object with no layers fails here against everything. One with layers 1 and 2 passes if
    // only 2 may touch the other side.
    return (tagA.layers & tagB.collidingLayers) != 0 && (tagB.layers & tagA.collidingLayers) != 0;
}

void installCompoundChildFilter() {
    // One hook covers a compound against a single shape, the other a compound against a compound.
    gCompoundChildShapePairCallback = mayChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = mayChildShapesCollide;
}

}  // namespace wakeline
