#include "engine/physics/bullet_sphere_overlap.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace wakeline {

namespace {

SphereOverlap classify(btScalar coreDistance, btScalar grownBy, btScalar toleranceUnits) {
    btScalar distance = coreDistance - grownBy;
    if (std::abs(distance) <= toleranceUnits) {
        return SphereOverlap::TooCloseToTell;
    }
    return distance < 0 ? SphereOverlap::Overlapping : SphereOverlap::Apart;
}

btScalar largestMagnitude(const btVector3& v) {
    return std::max({std::abs(v.x()), std::abs(v.y()), std::abs(v.z())});
}

// A box is its core (the half extents less the margin) grown by the margin.
SphereOverlap boxOverlap(const btBoxShape& box, const btVector3& local, btScalar radiusUnits,
                         btScalar toleranceUnits) {
    // Bullet shrinks the margin of a box thinner than twice its default one, so that the core
    // keeps a size.
    const btVector3& core = box.getHalfExtentsWithoutMargin();
    btScalar outsideSquared = 0;
    for (int axis = 0; axis < 3; ++axis) {
        btScalar beyond = std::abs(local[axis]) - core[axis];
        if (beyond > 0) {
            outsideSquared += beyond * beyond;
        }
    }
    return classify(std::sqrt(outsideSquared), box.getMargin() + radiusUnits, toleranceUnits);
}

// A capsule is the segment between its cap centres grown by its radius.
SphereOverlap capsuleOverlap(const btCapsuleShape& capsule, const btVector3& local,
                             btScalar radiusUnits, btScalar toleranceUnits) {
    const int up = capsule.getUpAxis();
    btVector3 nearest(0, 0, 0);
    nearest[up] = std::clamp(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
    return classify((local - nearest).length(), capsule.getRadius() + radiusUnits, toleranceUnits);
}

}  // namespace

SphereOverlap sphereOverlap(const btCollisionShape& shape, const btTransform& pose,
                            const btVector3& center, btScalar radiusUnits,
                            btScalar toleranceUnits) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            // Bullet's sphere pair test is closed form too: no core, no penetration solver.
            return classify((center - pose.getOrigin()).length(),
                            static_cast<const btSphereShape&>(shape).getRadius() + radiusUnits,
                            toleranceUnits);
        case BOX_SHAPE_PROXYTYPE:
            return boxOverlap(static_cast<const btBoxShape&>(shape), pose.invXform(center),
                              radiusUnits, toleranceUnits);
        case CAPSULE_SHAPE_PROXYTYPE:
            return capsuleOverlap(static_cast<const btCapsuleShape&>(shape), pose.invXform(center),
                                  radiusUnits, toleranceUnits);
        default:
            return SphereOverlap::TooCloseToTell;
    }
}

btScalar sphereOverlapTolerance(const btVector3& center, btScalar radiusUnits,
                                const btVector3& shapeOrigin) {
    btScalar size = largestMagnitude(center) + largestMagnitude(shapeOrigin);
    return 0.001f + 1e-5f * (size + radiusUnits);
}

}  // namespace wakeline
