/*
 * Builds the Bullet geometry for one shape of a body and, for triggers and triangle meshes, a
 * massless rigid body that carries it. The geometry comes first because that object is made from
 * it. Both then point back here, the geometry by its user pointer and the object through a tag.
 * Later changes of body kind and pose are passed on to the object, so those calls need a shape
 * that has one.
 */
#include "engine/physics/bullet_shape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cassert>

#include "engine/physics/bullet_conversions.h"

namespace wakeline {

namespace {

std::unique_ptr<btCollisionShape> makeConvexShape(const ShapeDesc& desc) {
    switch (desc.kind) {
        case ShapeKind::Sphere:
            assert(desc.radiusUnits > 0 && "a sphere needs a radius above zero");
            return std::make_unique<btSphereShape>(desc.radiusUnits);
        case ShapeKind::Box:
            assert(desc.boxSizeUnits.x > 0 && desc.boxSizeUnits.y > 0 && desc.boxSizeUnits.z > 0 &&
                   "a box needs every edge above zero");
            // Bullet takes half extents: an edge of 2 becomes 1 each way from the centre.
            return std::make_unique<btBoxShape>(toBullet(desc.boxSizeUnits * 0.5f));
        case ShapeKind::Capsule: {
            assert(desc.radiusUnits > 0 && "a capsule needs a radius above zero");
            // Bullet's height is the distance between the cap centres.
            float between = std::max(0.0f, desc.capsuleHeightUnits - 2 * desc.radiusUnits);
            // Height 2 with radius 0.5 leaves 1 between the centres; height 0.8 would give -0.2
            // and is raised to 0, a plain sphere.
            return std::make_unique<btCapsuleShape>(desc.radiusUnits, between);
        }
        // The constructor sends meshes to buildMesh instead. A new kind needs its own case, as the
        // result is used without a null test.
        case ShapeKind::TriangleMesh:
            break;
    }
    return nullptr;
}

}  // namespace

BulletShape::BulletShape(BulletBody& body, const ShapeDesc& desc, LayerMask collidingLayers)
    : body_(body),
      id_(desc.id),
      kind_(desc.kind),
      isTrigger_(desc.isTrigger),
      layer_(desc.layer),
      collidingLayers_(collidingLayers),
      localTransform_(toBullet(desc.localPosition, desc.localRotation)) {
    if (kind_ == ShapeKind::TriangleMesh) {
        buildMesh(desc);
    } else {
        shape_ = makeConvexShape(desc);
    }
    shape_->setUserPointer(this);

    if (isTrigger_ || kind_ == ShapeKind::TriangleMesh) {
        // With zero mass no force moves it, and with no motion state its pose is whatever
        // placeOwnObject last set.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape_.get());
        ownObject_ = std::make_unique<btRigidBody>(info);
        ownObject_->setActivationState(DISABLE_DEACTIVATION);
        ownTag_ = {&body_, this, layerBit(layer_), collidingLayers_};
        ownObject_->setUserPointer(&ownTag_);
    }
}

BulletShape::~BulletShape() = default;

void BulletShape::buildMesh(const ShapeDesc& desc) {
    assert(!desc.meshIndices.empty() && desc.meshIndices.size() % 3 == 0 &&
           "a triangle mesh needs three indices per triangle");
    assert(std::all_of(desc.meshIndices.begin(), desc.meshIndices.end(),
                       [&](std::uint32_t index) { return index < desc.meshVertices.size(); }) &&
           "a triangle mesh index points past its vertices");
    meshVertices_ = desc.meshVertices;
    meshIndices_.assign(desc.meshIndices.begin(), desc.meshIndices.end());
    static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "Bullet reads vertices in place");
    // Bullet keeps pointers into both vectors, so neither may be resized or reassigned after this.
    meshArrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(meshIndices_.size() / 3), meshIndices_.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(meshVertices_.size()),
        &meshVertices_.front().x, static_cast<int>(sizeof(Vector3)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(meshArrays_.get(), true);
}

void BulletShape::setLayer(int layer, LayerMask collidingLayers) {
    layer_ = layer;
    collidingLayers_ = collidingLayers;
    // The tag holds copies of the layer masks, so they are renewed together with the fields.
    ownTag_.layers = layerBit(layer);
    ownTag_.collidingLayers = collidingLayers;
}

// Compares exactly, without tolerance: an offset of 0.001 on one axis already gives false.
bool BulletShape::isAtBodyOrigin() const {
    return localTransform_.getOrigin().isZero() &&
           localTransform_.getRotation() == btQuaternion::getIdentity();
}

void BulletShape::setSphereRadius(float radiusUnits) {
    assert(kind_ == ShapeKind::Sphere && "only sphere shapes have a settable radius");
    assert(radiusUnits > 0 && "a sphere needs a radius above zero");
    // Resized in place, so whatever holds a pointer to this geometry stays valid.
    static_cast<btSphereShape&>(*shape_).setUnscaledRadius(radiusUnits);
}

void BulletShape::setOwnObjectKind(BodyKind kind) {
    // Old kind flags are cleared first, or a change from static to kinematic would leave both set.
    int flags = ownObject_->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                      : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (isTrigger_) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    ownObject_->setCollisionFlags(flags);
    // Forced because setActivationState does not leave DISABLE_DEACTIVATION, which the constructor
    // set.
    ownObject_->forceActivationState(activationStateFor(kind));
}

void BulletShape::placeOwnObject(const btTransform& bodyTransform) {
    // The local placement applies first: local x 2 on an unrotated body at x 10 lands at x 12.
    ownObject_->setWorldTransform(bodyTransform * localTransform_);
}

}  // namespace wakeline
