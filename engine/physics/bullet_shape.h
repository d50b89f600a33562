#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>
#include <vector>

#include "engine/physics/body_desc.h"
#include "engine/physics/bullet_collision_tag.h"
#include "engine/physics/shape_desc.h"

namespace wakeline {

// One shape of a body: its Bullet geometry, where it sits on the body, and, for triggers and
// triangle meshes, the collision object of its own that carries it. Triggers need their own
// object because Bullet switches contact response per object, not per compound child; meshes
// because a compound's contact points name the child by the same index a mesh uses for its
// triangle. Those own objects follow the body and are never simulated.
class BulletShape {
  public:
    BulletShape(BulletBody& body, const ShapeDesc& desc, LayerMask collidingLayers);
    ~BulletShape();
    BulletShape(const BulletShape&) = delete;
    BulletShape& operator=(const BulletShape&) = delete;

    ShapeId id() const { return id_; }
    BulletBody& body() const { return body_; }
    ShapeKind kind() const { return kind_; }
    bool isTrigger() const { return isTrigger_; }
    int layer() const { return layer_; }
    LayerMask collidingLayers() const { return collidingLayers_; }
    void setLayer(int layer, LayerMask collidingLayers);

    btCollisionShape& collisionShape() { return *shape_; }
    const btTransform& localTransform() const { return localTransform_; }
    void setLocalTransform(const btTransform& localTransform) { localTransform_ = localTransform; }
    bool isAtBodyOrigin() const;
    void setSphereRadius(float radiusUnits);

    // Null for shapes that are part of the body's own collision shape.
    btRigidBody* ownObject() const { return ownObject_.get(); }
    // Matches the own object's flags to the body's kind.
    void setOwnObjectKind(BodyKind kind);
    void placeOwnObject(const btTransform& bodyTransform);

  private:
    void buildMesh(const ShapeDesc& desc);

    BulletBody& body_;
    ShapeId id_;
    ShapeKind kind_;
    bool isTrigger_;
    int layer_;
    LayerMask collidingLayers_;
    btTransform localTransform_;
    // Bullet reads mesh data in place: it lives as long as the shape.
    std::vector<Vector3> meshVertices_;
    std::vector<int> meshIndices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays_;
    std::unique_ptr<btCollisionShape> shape_;
    CollisionTag ownTag_;
    std::unique_ptr<btRigidBody> ownObject_;
};

}  // namespace wakeline
