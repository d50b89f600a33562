#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>
#include <span>
#include <vector>

#include "engine/physics/body_desc.h"
#include "engine/physics/body_pose.h"
#include "engine/physics/bullet_collision_tag.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/shape_desc.h"

namespace wakeline {

// One body in a Bullet world: a rigid body (the core) whose collision shape is made of the body's
// solid convex shapes, plus the own objects of its triggers and meshes, which follow the core.
// The core's shape is the one solid shape itself when that sits at the body's origin, a compound
// otherwise, and empty when there is none. The centre of mass is the body's origin.
class BulletBody {
  public:
    // The world, the matrix and the list must outlive the body. asleep holds the dynamic bodies
    // of the world that fell asleep in the latest step (some may have woken since): while it is
    // empty there is nobody to wake.
    BulletBody(btDiscreteDynamicsWorld& world, const LayerCollisionMatrix& matrix,
               const BodyDesc& desc, float stepSeconds, const std::vector<BulletBody*>& asleep);
    // Joints on the core must be gone first.
    ~BulletBody();
    BulletBody(const BulletBody&) = delete;
    BulletBody& operator=(const BulletBody&) = delete;

    BodyKind kind() const { return kind_; }
    void setKind(BodyKind kind);

    BulletShape& addShape(const ShapeDesc& desc);
    void removeShape(const BulletShape& shape);
    const std::vector<std::unique_ptr<BulletShape>>& shapes() const { return shapes_; }
    void setShapeLayer(BulletShape& shape, int layer);
    void setSphereRadius(BulletShape& shape, float radiusUnits);
    struct ShapeMove {
        BulletShape* shape;
        btTransform localTransform;
    };
    // Several shapes of this body at once: bounds and neighbours are refreshed once.
    void setShapeLocalTransforms(std::span<const ShapeMove> moves) { move(nullptr, moves); }
    // After the layer matrix changed.
    void refreshLayers();
    // Bullet keeps the manifold of a pair it stops testing, and refreshes old points from where
    // they sat on each shape; dropping the pairs' algorithms makes them start afresh on the next
    // step (the pairs themselves stay, so touching goes on without a break).
    void dropPairs();

    btRigidBody& core() { return *core_; }
    bool isSleeping() const { return core_->getActivationState() == ISLAND_SLEEPING; }
    // A dynamic body asleep starts moving again: after a velocity, a force or a setting changed.
    // Bullet leaves static and kinematic objects as they are; they are not asked (bobbing
    // obstacles are placed every step).
    void wake() {
        if (kind_ == BodyKind::Dynamic) {
            core_->activate();
        }
    }
    const btRigidBody& core() const { return *core_; }
    void place(const BodyPose& pose);
    // place() (when pose is given) and setShapeLocalTransforms() in one: bounds and neighbours
    // are refreshed once, for where the body ends up.
    void move(const BodyPose* pose, std::span<const ShapeMove> moves);
    // Brings the own objects to the core's placement: after each step for dynamic bodies.
    void followCore();

    // Kept by the world: the body's place in its list of dynamic bodies, -1 while it is not one.
    int dynamicSlot = -1;

    float massKg() const { return massKg_; }
    void setMassKg(float massKg);
    bool usesGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    void setDrag(float drag, float angularDrag);

  private:
    // Shapes, layers or kind changed: out of the world, rebuilt, back in. Bullet drops the
    // pairs of objects that leave and finds them again on the next step, so contacts that go on
    // touching are not interrupted.
    void rebuild();
    void leaveWorld();
    void joinWorld();
    void buildCoreShape();
    void applyMassAndKind();
    void applyGravity();
    // Sets the core's placement, keeping its basis when the rotation is the one it was built from.
    void placeCore(const BodyPose& pose);
    // A static body that moved has larger bounds in the broadphase than its own (see
    // widenedBounds_), renewed only once it no longer fits them; other bodies have their own.
    void updateAabbs();
    // After place(): a static body whose move surely keeps its own bounds inside its widened
    // ones is left as it is (the same outcome as working its bounds out, without doing so).
    void updateMovedAabbs();
    bool staysInBoundsRoom() const;
    // How far the shapes of the body's objects reach from the core's origin, at most.
    btScalar reachUnits() const;
    // Wakes the dynamic bodies whose bounds meet this body's as the broadphase has them: called
    // before and after the body moves, changes shape or leaves, so that nothing sleeps on
    // something that moved or went away.
    void wakeNeighbours();
    // Wakes this body if it sleeps and its bounds in the broadphase meet the box.
    void wakeIfBoundsMeet(const btDbvtVolume& box);

    btDiscreteDynamicsWorld& world_;
    const LayerCollisionMatrix& matrix_;
    const std::vector<BulletBody*>& asleep_;
    float stepSeconds_;
    BodyKind kind_;
    float massKg_;
    bool useGravity_;
    float drag_;
    float angularDrag_;
    // In the order added.
    std::vector<std::unique_ptr<BulletShape>> shapes_;
    btEmptyShape emptyShape_;
    std::unique_ptr<btCompoundShape> compound_;
    CollisionTag coreTag_;
    // Whether the broadphase has this static body's objects with bounds larger than their own
    // since it was last placed.
    bool widenedBounds_ = false;
    // Of a static body: the core's placement when its own bounds were last worked out, and the
    // room they had then inside the widened ones, per axis below and above (the least over its
    // objects, less the rounding allowance for bounds of that size). Known only from the latest
    // updateAabbs() until anything but a move changes.
    struct BoundsRoom {
        bool known = false;
        btTransform placement;
        btVector3 below;
        btVector3 above;
        // Whether a basis has been built since the placement above; until then it is the same
        // bit for bit, and the move has no turn.
        bool turned = false;
        // -1 until a turn needs it.
        mutable btScalar reachUnits = -1;
    };
    BoundsRoom boundsRoom_;
    // Of a body that the simulation never turns (static, kinematic): the rotation the core's
    // basis was built from. Bobbing obstacles are placed every step with the same rotation.
    bool basisRotationKnown_ = false;
    Quaternion basisRotation_;
    std::unique_ptr<btRigidBody> core_;
};

}  // namespace wakeline
