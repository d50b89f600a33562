#include "engine/physics/bullet_queries.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

#include "engine/physics/bullet_bounds.h"
#include "engine/physics/bullet_collision_tag.h"
#include "engine/physics/bullet_conversions.h"
#include "engine/physics/bullet_shape.h"

namespace wakeline {

namespace {

// A query sees a shape on one of its layers, and a trigger only when asked to.
struct QueryFilter {
    LayerMask layerMask;
    bool includeTriggers;

    // Cheap test on what an object carries, before any narrow phase.
    bool mayAccept(const btBroadphaseProxy& proxy) const {
        const CollisionTag& tag =
            tagOf(*static_cast<const btCollisionObject*>(proxy.m_clientObject));
        bool isTriggerObject = tag.shape != nullptr && tag.shape->isTrigger();
        return (tag.layers & layerMask) != 0 && (includeTriggers || !isTriggerObject);
    }

    bool accepts(const BulletShape& shape) const {
        return (layerBit(shape.layer()) & layerMask) != 0 &&
               (includeTriggers || !shape.isTrigger());
    }
};

class OverlapCollector : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCollector(const btCollisionObject& probe, QueryFilter filter)
        : probe_(probe), filter_(filter) {
        probe.getCollisionShape()->getAabb(probe.getWorldTransform(), probeLow_, probeHigh_);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter_.mayAccept(*proxy)) {
            return false;
        }
        // The broadphase found it by bounds that may be larger than its own (a static object
        // that moved): no narrow phase where its own bounds do not meet the probe's.
        btVector3 low;
        btVector3 high;
        ownBounds(*static_cast<const btCollisionObject*>(proxy->m_clientObject), low, high);
        return low.x() <= probeHigh_.x() && low.y() <= probeHigh_.y() &&
               low.z() <= probeHigh_.z() && probeLow_.x() <= high.x() &&
               probeLow_.y() <= high.y() && probeLow_.z() <= high.z();
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int,
                             int index0, const btCollisionObjectWrapper* wrapper1, int,
                             int index1) override {
        if (point.getDistance() > 0) {
            return 0;
        }
        bool probeFirst = wrapper0->getCollisionObject() == &probe_;
        const btCollisionObject& other = *(probeFirst ? wrapper1 : wrapper0)->getCollisionObject();
        const BulletShape& shape = shapeAt(other, probeFirst ? index1 : index0);
        if (filter_.accepts(shape)) {
            shapes.push_back(shape.id());
        }
        return 0;
    }

    std::vector<ShapeId> shapes;

  private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    btVector3 probeLow_;
    btVector3 probeHigh_;
};

class NearestHitCollector : public btCollisionWorld::ClosestRayResultCallback {
  public:
    NearestHitCollector(const btVector3& from, const btVector3& to, QueryFilter filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.mayAccept(*proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // Bullet names a compound's child by its index in the triangle slot.
        int childIndex =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const BulletShape& candidate = shapeAt(*result.m_collisionObject, childIndex);
        if (!filter_.accepts(candidate)) {
            return m_closestHitFraction;
        }
        shape = &candidate;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const BulletShape* shape = nullptr;

  private:
    QueryFilter filter_;
};

}  // namespace

std::vector<ShapeId> overlapSphere(btCollisionWorld& world, Vector3 center, float radiusUnits,
                                   LayerMask layerMask, bool includeTriggers) {
    btSphereShape sphere(radiusUnits);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(center)));
    OverlapCollector collector(probe, {layerMask, includeTriggers});
    world.contactTest(&probe, collector);
    std::sort(collector.shapes.begin(), collector.shapes.end());
    collector.shapes.erase(std::unique(collector.shapes.begin(), collector.shapes.end()),
                           collector.shapes.end());
    return collector.shapes;
}

std::optional<ShapeHit> raycast(const btCollisionWorld& world, Vector3 origin, Vector3 direction,
                                float maxDistanceUnits, LayerMask layerMask, bool includeTriggers) {
    btVector3 from = toBullet(origin);
    btVector3 to = toBullet(origin + direction * maxDistanceUnits);
    NearestHitCollector collector(from, to, {layerMask, includeTriggers});
    world.rayTest(from, to, collector);
    if (collector.shape == nullptr) {
        return std::nullopt;
    }
    return ShapeHit{collector.shape->id(), fromBullet(collector.m_hitPointWorld),
                    fromBullet(collector.m_hitNormalWorld.normalized()),
                    collector.m_closestHitFraction * maxDistanceUnits};
}

}  // namespace wakeline
