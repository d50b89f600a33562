#include "engine/physics/bullet_queries.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <optional>

#include "engine/physics/bullet_bounds.h"
#include "engine/physics/bullet_collision_tag.h"
#include "engine/physics/bullet_conversions.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/bullet_sphere_overlap.h"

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

// Bullet's own pair test of the probe against one object: what the shapes it reports on the
// query's layers are.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCollector(const btCollisionObject& probe, QueryFilter filter,
                     std::vector<ShapeId>& shapes)
        : probe_(probe), filter_(filter), shapes_(shapes) {}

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
            shapes_.push_back(shape.id());
        }
        return 0;
    }

  private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    std::vector<ShapeId>& shapes_;
};

// The objects whose bounds meet the sphere's, each tested shape by shape in closed form; an
// object with a shape too close to call, or of a kind the closed form does not know (a triangle
// mesh), is tested whole by Bullet's own pair test instead, so that the answer is Bullet's.
class SphereOverlapQuery : public btBroadphaseAabbCallback {
  public:
    SphereOverlapQuery(btCollisionWorld& world, const btVector3& center, btScalar radiusUnits,
                       QueryFilter filter)
        : world_(world),
          center_(center),
          radiusUnits_(radiusUnits),
          // As Bullet bounds a sphere.
          low_(center - btVector3(radiusUnits, radiusUnits, radiusUnits)),
          high_(center + btVector3(radiusUnits, radiusUnits, radiusUnits)),
          filter_(filter) {}

    void run() { world_.getBroadphase()->aabbTest(low_, high_, *this); }

    bool process(const btBroadphaseProxy* proxy) override {
        if (filter_.mayAccept(*proxy)) {
            collectFrom(*static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
        return true;
    }

    std::vector<ShapeId> shapes;

  private:
    // Bullet's pair test needs the sphere as an object of its own; most queries never ask.
    struct Probe {
        Probe(const btVector3& center, btScalar radiusUnits) : sphere(radiusUnits) {
            object.setCollisionShape(&sphere);
            object.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
        }
        btSphereShape sphere;
        btCollisionObject object;
    };

    // The closed form needs no bounds test: a shape it finds overlapping lies within its
    // object's bounds, and one it finds apart is left out either way.
    void collectFrom(btCollisionObject& object) {
        const btCollisionShape& shape = *object.getCollisionShape();
        if (shape.getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
            return;
        }
        const btTransform& pose = object.getWorldTransform();
        const btScalar tolerance = sphereOverlapTolerance(center_, radiusUnits_, pose.getOrigin());
        if (!shape.isCompound()) {
            switch (sphereOverlap(shape, pose, center_, radiusUnits_, tolerance)) {
                case SphereOverlap::Overlapping:
                    add(shapeAt(object, -1));
                    break;
                case SphereOverlap::Apart:
                    break;
                case SphereOverlap::TooCloseToTell:
                    askBullet(object);
                    break;
            }
            return;
        }
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        // The children are placed on the object: the centre is brought there once.
        const btVector3 centerOnObject = pose.invXform(center_);
        const std::size_t before = shapes.size();
        for (int child = 0; child < compound.getNumChildShapes(); ++child) {
            switch (sphereOverlap(*compound.getChildShape(child), compound.getChildTransform(child),
                                  centerOnObject, radiusUnits_, tolerance)) {
                case SphereOverlap::Overlapping:
                    add(shapeAt(object, child));
                    break;
                case SphereOverlap::Apart:
                    break;
                case SphereOverlap::TooCloseToTell:
                    shapes.resize(before);
                    askBullet(object);
                    return;
            }
        }
    }

    void add(const BulletShape& shape) {
        if (filter_.accepts(shape)) {
            shapes.push_back(shape.id());
        }
    }

    void askBullet(btCollisionObject& object) {
        // The broadphase found it by bounds that may be larger than its own (a static object
        // that moved): no pair test where its own bounds do not meet the sphere's.
        btVector3 low;
        btVector3 high;
        ownBounds(object, low, high);
        if (!(low.x() <= high_.x() && low.y() <= high_.y() && low.z() <= high_.z() &&
              low_.x() <= high.x() && low_.y() <= high.y() && low_.z() <= high.z())) {
            return;
        }
        if (!probe_) {
            probe_.emplace(center_, radiusUnits_);
        }
        OverlapCollector collector(probe_->object, filter_, shapes);
        world_.contactPairTest(&probe_->object, &object, collector);
    }

    btCollisionWorld& world_;
    btVector3 center_;
    btScalar radiusUnits_;
    btVector3 low_;
    btVector3 high_;
    QueryFilter filter_;
    std::optional<Probe> probe_;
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
    SphereOverlapQuery query(world, toBullet(center), radiusUnits, {layerMask, includeTriggers});
    query.run();
    std::sort(query.shapes.begin(), query.shapes.end());
    query.shapes.erase(std::unique(query.shapes.begin(), query.shapes.end()), query.shapes.end());
    return query.shapes;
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
