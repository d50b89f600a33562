#include "engine/physics/bullet_body.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/physics/bullet_bounds.h"
#include "engine/physics/bullet_conversions.h"

namespace wakeline {

namespace {

// Bullet scales velocity by (1 - damping)^seconds each step; ours is 1 / (1 + drag * step).
float bulletDamping(float drag, float stepSeconds) {
    assert(drag >= 0 && "drag cannot be negative");
    return 1.0f - std::pow(1.0f + drag * stepSeconds, -1.0f / stepSeconds);
}

bool isSolidConvex(const BulletShape& shape) {
    return shape.ownObject() == nullptr;
}

// How much larger than a placed static object its bounds are in the broadphase: bobbing
// obstacles move a little every step, and while they stay inside these bounds the broadphase is
// left as it is (no move between its trees, no search for new pairs).
constexpr btScalar movedStaticMarginUnits = 0.25f;

// Of each coordinate a moved static body's bounds are tested with, taken as possibly rounded.
constexpr btScalar roundingAllowance = 1e-5f;

// Up to this many sleeping bodies are looked at one by one when something beside them changes.
constexpr std::size_t fewSleepingBodies = 64;

btScalar largestCoordinate(const btVector3& point) {
    return std::max({std::fabs(point.x()), std::fabs(point.y()), std::fabs(point.z())});
}

class WakeDynamicBodies final : public btBroadphaseAabbCallback {
  public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object->getActivationState() == ISLAND_SLEEPING &&
            !object->isStaticOrKinematicObject()) {
            object->activate();
        }
        return true;
    }
};

}  // namespace

BulletBody::BulletBody(btDiscreteDynamicsWorld& world, const LayerCollisionMatrix& matrix,
                       const BodyDesc& desc, float stepSeconds,
                       const std::vector<BulletBody*>& asleep)
    : world_(world),
      matrix_(matrix),
      asleep_(asleep),
      stepSeconds_(stepSeconds),
      kind_(desc.kind),
      massKg_(desc.massKg),
      useGravity_(desc.useGravity),
      drag_(desc.drag),
      angularDrag_(desc.angularDrag) {
    assert((kind_ != BodyKind::Dynamic || massKg_ > 0) && "a dynamic body needs a mass above zero");
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &emptyShape_);
    info.m_startWorldTransform = toBullet(desc.position, desc.rotation);
    core_ = std::make_unique<btRigidBody>(info);
    core_->setUserPointer(&coreTag_);
    core_->setSleepingThresholds(restingSpeed, restingTurnSpeed);
    setDrag(drag_, angularDrag_);
    coreTag_.body = this;
    basisRotationKnown_ = kind_ != BodyKind::Dynamic;
    basisRotation_ = desc.rotation;
    applyMassAndKind();
    if (kind_ != BodyKind::Static) {
        joinWorld();
    }
}

BulletBody::~BulletBody() {
    assert(core_->getNumConstraintRefs() == 0 && "destroy a body's joints before the body");
    leaveWorld();
}

void BulletBody::setKind(BodyKind kind) {
    assert((kind != BodyKind::Dynamic || massKg_ > 0) && "a dynamic body needs a mass above zero");
    kind_ = kind;
    // A body that was dynamic has the basis the simulation gave it.
    basisRotationKnown_ = false;
    rebuild();
}

BulletShape& BulletBody::addShape(const ShapeDesc& desc) {
    assert(desc.layer >= 0 && desc.layer < layerCount && "physics layers run 0..31");
    shapes_.push_back(
        std::make_unique<BulletShape>(*this, desc, matrix_.collidingLayers(desc.layer)));
    BulletShape& shape = *shapes_.back();
    rebuild();
    return shape;
}

void BulletBody::removeShape(const BulletShape& shape) {
    leaveWorld();
    std::erase_if(shapes_,
                  [&](const std::unique_ptr<BulletShape>& each) { return each.get() == &shape; });
    rebuild();
}

void BulletBody::setShapeLayer(BulletShape& shape, int layer) {
    assert(layer >= 0 && layer < layerCount && "physics layers run 0..31");
    shape.setLayer(layer, matrix_.collidingLayers(layer));
    rebuild();
}

void BulletBody::setSphereRadius(BulletShape& shape, float radiusUnits) {
    wakeNeighbours();
    shape.setSphereRadius(radiusUnits);
    if (compound_) {
        for (int child = 0; child < compound_->getNumChildShapes(); ++child) {
            if (compound_->getChildShape(child) == &shape.collisionShape()) {
                compound_->updateChildTransform(child, shape.localTransform());
            }
        }
    }
    applyMassAndKind();
    updateAabbs();
    wakeNeighbours();
    // Without this a shrunk sphere keeps the points of its larger self until something moves.
    dropPairs();
}

void BulletBody::placeCore(const BodyPose& pose) {
    btTransform transform = core_->getWorldTransform();
    transform.setOrigin(toBullet(pose.position));
    if (!basisRotationKnown_ ||
        std::memcmp(&basisRotation_, &pose.rotation, sizeof(Quaternion)) != 0) {
        transform.setRotation(toBullet(pose.rotation));
        basisRotationKnown_ = kind_ != BodyKind::Dynamic;
        basisRotation_ = pose.rotation;
        boundsRoom_.turned = true;
    }
    core_->setWorldTransform(transform);
    // A kinematic body keeps its previous placement as the start of the move, so that Bullet
    // derives its velocity from the move on the next step.
    if (kind_ != BodyKind::Kinematic) {
        core_->setInterpolationWorldTransform(transform);
    }
}

void BulletBody::place(const BodyPose& pose) {
    wakeNeighbours();
    placeCore(pose);
    followCore();
    updateMovedAabbs();
    wake();
    wakeNeighbours();
}

void BulletBody::move(const BodyPose* pose, std::span<const ShapeMove> moves) {
    if (moves.empty()) {
        if (pose != nullptr) {
            place(*pose);
        }
        return;
    }
    const bool movesCore = std::any_of(moves.begin(), moves.end(), [&](const ShapeMove& move) {
        return coreTag_.shape == move.shape;
    });
    if (movesCore) {
        // The core carried a shape directly at its origin: it needs a compound now.
        if (pose != nullptr) {
            place(*pose);
        }
        for (const ShapeMove& move : moves) {
            move.shape->setLocalTransform(move.localTransform);
        }
        rebuild();
        return;
    }
    wakeNeighbours();
    if (pose != nullptr) {
        placeCore(*pose);
    }
    bool compoundChanged = false;
    for (const ShapeMove& move : moves) {
        move.shape->setLocalTransform(move.localTransform);
        if (!compound_ || !isSolidConvex(*move.shape)) {
            continue;
        }
        for (int child = 0; child < compound_->getNumChildShapes(); ++child) {
            if (compound_->getChildShape(child) == &move.shape->collisionShape()) {
                compound_->updateChildTransform(child, move.localTransform, false);
                compoundChanged = true;
            }
        }
    }
    if (compoundChanged) {
        compound_->recalculateLocalAabb();
        // Only a dynamic body's inertia follows its shapes; the others have none.
        if (kind_ == BodyKind::Dynamic) {
            applyMassAndKind();
        }
    }
    followCore();
    updateAabbs();
    wake();
    wakeNeighbours();
}

void BulletBody::dropPairs() {
    btOverlappingPairCache& pairs = *world_.getBroadphase()->getOverlappingPairCache();
    auto drop = [&](btCollisionObject& object) {
        if (object.getBroadphaseHandle() != nullptr) {
            pairs.cleanProxyFromPairs(object.getBroadphaseHandle(), world_.getDispatcher());
        }
    };
    drop(*core_);
    for (const auto& shape : shapes_) {
        if (btRigidBody* object = shape->ownObject(); object != nullptr) {
            drop(*object);
        }
    }
}

void BulletBody::refreshLayers() {
    for (const auto& shape : shapes_) {
        shape->setLayer(shape->layer(), matrix_.collidingLayers(shape->layer()));
    }
    rebuild();
}

void BulletBody::followCore() {
    for (const auto& shape : shapes_) {
        if (!isSolidConvex(*shape)) {
            shape->placeOwnObject(core_->getWorldTransform());
            if (kind_ == BodyKind::Static) {
                shape->ownObject()->setInterpolationWorldTransform(
                    shape->ownObject()->getWorldTransform());
            }
        }
    }
}

void BulletBody::setMassKg(float massKg) {
    assert(massKg > 0 && "a body needs a mass above zero");
    massKg_ = massKg;
    applyMassAndKind();
    wake();
}

void BulletBody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    applyGravity();
    wake();
}

void BulletBody::setDrag(float drag, float angularDrag) {
    drag_ = drag;
    angularDrag_ = angularDrag;
    core_->setDamping(bulletDamping(drag, stepSeconds_), bulletDamping(angularDrag, stepSeconds_));
    wake();
}

void BulletBody::rebuild() {
    leaveWorld();
    buildCoreShape();
    applyMassAndKind();
    coreTag_.layers = 0;
    coreTag_.collidingLayers = 0;
    for (const auto& shape : shapes_) {
        if (isSolidConvex(*shape)) {
            coreTag_.layers |= layerBit(shape->layer());
            coreTag_.collidingLayers |= shape->collidingLayers();
        } else {
            assert((kind_ != BodyKind::Dynamic || shape->kind() != ShapeKind::TriangleMesh) &&
                   "triangle meshes go on static or kinematic bodies only");
            shape->setOwnObjectKind(kind_);
        }
    }
    // A static body without shapes has nothing to collide with: it joins with its first shape,
    // so that building a level enters each static object into the broadphase once.
    if (kind_ != BodyKind::Static || !shapes_.empty()) {
        joinWorld();
    }
}

void BulletBody::leaveWorld() {
    if (!core_->isInWorld()) {
        return;
    }
    boundsRoom_.known = false;
    wakeNeighbours();
    for (const auto& shape : shapes_) {
        if (btRigidBody* object = shape->ownObject(); object != nullptr && object->isInWorld()) {
            world_.removeRigidBody(object);
        }
    }
    world_.removeRigidBody(core_.get());
}

void BulletBody::joinWorld() {
    // Bullet enters it with the bounds of its shapes.
    widenedBounds_ = false;
    boundsRoom_.known = false;
    world_.addRigidBody(core_.get());
    for (const auto& shape : shapes_) {
        if (btRigidBody* object = shape->ownObject(); object != nullptr) {
            shape->placeOwnObject(core_->getWorldTransform());
            object->setInterpolationWorldTransform(object->getWorldTransform());
            world_.addRigidBody(object);
        }
    }
    applyGravity();
    wakeNeighbours();
}

void BulletBody::buildCoreShape() {
    std::vector<BulletShape*> solids;
    for (const auto& shape : shapes_) {
        if (isSolidConvex(*shape)) {
            solids.push_back(shape.get());
        }
    }
    compound_.reset();
    coreTag_.shape = nullptr;
    if (solids.empty()) {
        core_->setCollisionShape(&emptyShape_);
    } else if (solids.size() == 1 && solids.front()->isAtBodyOrigin()) {
        // No compound in between: Bullet's direct convex pairs are much cheaper.
        coreTag_.shape = solids.front();
        core_->setCollisionShape(&solids.front()->collisionShape());
    } else {
        compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (BulletShape* solid : solids) {
            compound_->addChildShape(solid->localTransform(), &solid->collisionShape());
        }
        core_->setCollisionShape(compound_.get());
    }
}

void BulletBody::applyMassAndKind() {
    int flags = core_->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    if (kind_ == BodyKind::Dynamic) {
        btCollisionShape* shape = core_->getCollisionShape();
        if (shape == &emptyShape_) {
            // Nothing to take a mass distribution from: that of a solid ball of diameter 1.
            inertia.setValue(0.1f * massKg_, 0.1f * massKg_, 0.1f * massKg_);
        } else {
            // For a compound Bullet takes the box around the children, which is close enough
            // for the few bodies that have several shapes.
            shape->calculateLocalInertia(massKg_, inertia);
        }
        core_->setMassProps(massKg_, inertia);
    } else {
        flags |= kind_ == BodyKind::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                              : btCollisionObject::CF_STATIC_OBJECT;
        core_->setMassProps(0, inertia);
        core_->setLinearVelocity(btVector3(0, 0, 0));
        core_->setAngularVelocity(btVector3(0, 0, 0));
    }
    core_->setCollisionFlags(flags);
    core_->forceActivationState(activationStateFor(kind_));
    core_->updateInertiaTensor();
    // Bullet keeps gravity as a force worked out from the mass when it was set.
    core_->setGravity(core_->getGravity());
}

void BulletBody::applyGravity() {
    if (useGravity_) {
        core_->setFlags(core_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        core_->setGravity(world_.getGravity());
    } else {
        core_->setFlags(core_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        core_->setGravity(btVector3(0, 0, 0));
    }
}

void BulletBody::updateAabbs() {
    boundsRoom_.known = false;
    if (!core_->isInWorld()) {
        return;
    }
    if (kind_ != BodyKind::Static) {
        world_.updateSingleAabb(core_.get());
        for (const auto& shape : shapes_) {
            if (btRigidBody* object = shape->ownObject(); object != nullptr) {
                world_.updateSingleAabb(object);
            }
        }
        return;
    }
    BoundsRoom room;
    room.below.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    room.above = room.below;
    // The largest coordinate of the bounds, for the rounding allowance.
    btScalar magnitudeUnits = 0;
    auto update = [&](btCollisionObject& object) {
        btVector3 low;
        btVector3 high;
        ownBounds(object, low, high);
        btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
        if (!boundsEnclose(proxy.m_aabbMin, proxy.m_aabbMax, low, high)) {
            const btVector3 margin(movedStaticMarginUnits, movedStaticMarginUnits,
                                   movedStaticMarginUnits);
            world_.getBroadphase()->setAabb(&proxy, low - margin, high + margin,
                                            world_.getDispatcher());
        }
        room.below.setMin(low - proxy.m_aabbMin);
        room.above.setMin(proxy.m_aabbMax - high);
        magnitudeUnits =
            std::max({magnitudeUnits, largestCoordinate(low), largestCoordinate(high)});
    };
    update(*core_);
    for (const auto& shape : shapes_) {
        if (btRigidBody* object = shape->ownObject(); object != nullptr) {
            update(*object);
        }
    }
    widenedBounds_ = true;
    // The part of the rounding allowance that does not depend on the move, taken off once here.
    const btScalar settled = roundingAllowance * (1 + magnitudeUnits);
    room.below -= btVector3(settled, settled, settled);
    room.above -= btVector3(settled, settled, settled);
    room.placement = core_->getWorldTransform();
    room.known = true;
    boundsRoom_ = room;
}

void BulletBody::updateMovedAabbs() {
    if (kind_ == BodyKind::Static && boundsRoom_.known && staysInBoundsRoom()) {
        return;
    }
    updateAabbs();
}

bool BulletBody::staysInBoundsRoom() const {
    // Each side of the bounds of a shape moved from placement A to B shifts by no more than the
    // farthest any point of the shape moves: |origin change| + |basis change| * reach. The bounds
    // Bullet works out carry a few float roundings of their coordinates; the allowance covers
    // them many times over, so a move this lets through would have fitted when worked out.
    const btTransform& now = core_->getWorldTransform();
    const btTransform& then = boundsRoom_.placement;
    // The basis change's Frobenius norm bounds how far it carries a point at unit distance. In
    // floats it is off by a few roundings at most, which the factor above 1 covers.
    btScalar spread = 0;
    // An unturned basis gives a difference of zeros (or of NaNs), which spreads nothing.
    if (boundsRoom_.turned) {
        const btMatrix3x3 turn = now.getBasis() - then.getBasis();
        const btScalar turnSquared = turn[0].length2() + turn[1].length2() + turn[2].length2();
        spread = turnSquared > 0 ? std::sqrt(turnSquared) * (1 + 1e-5f) * reachUnits() : 0;
    }
    const btVector3 shift = now.getOrigin() - then.getOrigin();
    const btScalar reach = spread + roundingAllowance * (largestCoordinate(shift) + spread);
    const btVector3& below = boundsRoom_.below;
    const btVector3& above = boundsRoom_.above;
    return shift.x() + reach < above.x() && reach - shift.x() < below.x() &&
           shift.y() + reach < above.y() && reach - shift.y() < below.y() &&
           shift.z() + reach < above.z() && reach - shift.z() < below.z();
}

btScalar BulletBody::reachUnits() const {
    if (boundsRoom_.reachUnits >= 0) {
        return boundsRoom_.reachUnits;
    }
    // The corners of each object's bounds in the core's frame, which hold all of its shape.
    double reach = 0;
    auto reachOf = [&](const btCollisionShape& shape, const btTransform& onCore) {
        btVector3 low;
        btVector3 high;
        shape.getAabb(onCore, low, high);
        double squared = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double far = std::max(std::fabs(static_cast<double>(low[axis])),
                                        std::fabs(static_cast<double>(high[axis])));
            squared += far * far;
        }
        reach = std::max(reach, std::sqrt(squared));
    };
    reachOf(*core_->getCollisionShape(), btTransform::getIdentity());
    for (const auto& shape : shapes_) {
        if (const btRigidBody* object = shape->ownObject(); object != nullptr) {
            reachOf(*object->getCollisionShape(), shape->localTransform());
        }
    }
    // Rounded up, so that the float kept is not below the reach worked out.
    boundsRoom_.reachUnits = static_cast<btScalar>(reach * (1 + 1e-6));
    return boundsRoom_.reachUnits;
}

void BulletBody::wakeNeighbours() {
    if (asleep_.empty()) {
        return;
    }
    WakeDynamicBodies wakeEach;
    btBroadphaseInterface& broadphase = *world_.getBroadphase();
    auto wakeWithin = [&](const btVector3& low, const btVector3& high) {
        // A bobbing obstacle wakes its neighbours every step: while few bodies sleep, looking at
        // each of them is cheaper than searching the broadphase, and finds the same ones.
        if (asleep_.size() <= fewSleepingBodies) {
            const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
            for (BulletBody* sleeping : asleep_) {
                sleeping->wakeIfBoundsMeet(box);
            }
        } else {
            broadphase.aabbTest(low, high, wakeEach);
        }
    };
    auto wakeAround = [&](const btCollisionObject& object) {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (proxy == nullptr) {
            return;
        }
        if (widenedBounds_) {
            // Its own bounds, not the larger ones it has in the broadphase.
            btVector3 low;
            btVector3 high;
            ownBounds(object, low, high);
            wakeWithin(low, high);
        } else {
            wakeWithin(proxy->m_aabbMin, proxy->m_aabbMax);
        }
    };
    wakeAround(*core_);
    for (const auto& shape : shapes_) {
        if (const btRigidBody* object = shape->ownObject(); object != nullptr) {
            wakeAround(*object);
        }
    }
}

void BulletBody::wakeIfBoundsMeet(const btDbvtVolume& box) {
    // As the broadphase's search: by the bounds of the body's leaf in its tree.
    const auto* proxy = static_cast<const btDbvtProxy*>(core_->getBroadphaseHandle());
    if (proxy != nullptr && core_->getActivationState() == ISLAND_SLEEPING &&
        !core_->isStaticOrKinematicObject() && Intersect(proxy->leaf->volume, box)) {
        core_->activate();
    }
}

}  // namespace wakeline
