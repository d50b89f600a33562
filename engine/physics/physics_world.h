#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/body_desc.h"
#include "engine/physics/body_pose.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/joint_desc.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/physics_handles.h"
#include "engine/physics/shape_desc.h"
#include "engine/physics/shape_hit.h"
#include "engine/physics/shape_pose.h"

namespace wakeline {

// A rigid-body world stepped at a fixed rate. Everything runs on the caller's thread, and the
// same calls in the same order give the same results bit for bit.
//
// Each body carries any number of shapes; contacts are tracked per shape pair and reported as
// begin/end events after each step, for every pair in which at least one body is dynamic or
// kinematic (kinematic against static included; static against static never). Kinematic
// bodies never sleep, so a body moved by its transform keeps reporting contacts; the bounds of
// static bodies are worked out only when they are placed, and a placed one is kept in the
// broadphase with bounds a little larger than its own, renewed once it leaves them (contacts,
// queries and wakes still go by its own). A dynamic body that has rested for two
// seconds sleeps (it is neither moved nor tested, and its contacts stand as they were) until it
// is touched by a moving body, pushed, given a velocity, placed or changed, or until a body beside
// it moves, changes its shapes or goes.
//
// Using a stale or empty BodyId, an unknown ShapeId or an out-of-range layer is a programmer
// mistake and asserts.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(float stepSeconds = 0.02f);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    float stepSeconds() const;
    // Advances by exactly one step; contact events of the step are then ready to take.
    void step();
    // Every event since the last call, oldest first: ends caused by removals as they were
    // removed, then each step's changes sorted by (shapeA, shapeB).
    std::vector<ContactEvent> takeContactEvents();
    // Shape pairs touching after the latest step.
    int contactPairCount() const;

    Vector3 gravity() const;
    // Acceleration for every body that uses gravity; (0, -9.81, 0) until set.
    void setGravity(Vector3 acceleration);

    const LayerCollisionMatrix& layerCollisionMatrix() const;
    // Takes effect from the next step, for pairs already overlapping too.
    void setLayerCollisionMatrix(const LayerCollisionMatrix& matrix);

    BodyId createBody(const BodyDesc& desc);
    // Its joints go with it, and its contacts end now.
    void destroyBody(BodyId body);
    bool hasBody(BodyId body) const;
    int bodyCount() const;

    // The shape id must not be in use in this world.
    void addShape(BodyId body, const ShapeDesc& desc);
    // Its contacts end now.
    void removeShape(ShapeId shape);
    bool hasShape(ShapeId shape) const;
    int shapeCount() const;
    BodyId bodyOfShape(ShapeId shape) const;
    bool isTrigger(ShapeId shape) const;
    int shapeLayer(ShapeId shape) const;
    void setShapeLayer(ShapeId shape, int layer);
    // For sphere shapes; contacts see the new radius from the next step on.
    void setSphereRadius(ShapeId shape, float radiusUnits);
    // Moves shapes on their body, all on the same one (colliders on child objects that were
    // animated): the body's bounds and its neighbours are refreshed once for all of them. Contacts
    // go on without a break while the shapes still touch.
    void setShapeLocalPoses(std::span<const ShapePose> poses);
    // setBodyTransform (when a pose is given) and setShapeLocalPoses of shapes on this body in
    // one: its bounds are refreshed and its neighbours woken once, for where it ends up.
    void moveBody(BodyId body, const BodyPose* pose, std::span<const ShapePose> shapes);

    BodyKind bodyKind(BodyId body) const;
    void setBodyKind(BodyId body, BodyKind kind);
    Vector3 bodyPosition(BodyId body) const;
    Quaternion bodyRotation(BodyId body) const;
    // Only dynamic bodies sleep.
    bool isSleeping(BodyId body) const;
    // Kinematic bodies move there over the next step (pushing what is in the way, velocity derived
    // from the move); static and dynamic bodies are placed there at once.
    void setBodyTransform(BodyId body, Vector3 position, Quaternion rotation);

    float massKg(BodyId body) const;
    void setMassKg(BodyId body, float massKg);
    bool usesGravity(BodyId body) const;
    void setUseGravity(BodyId body, bool useGravity);
    float drag(BodyId body) const;
    void setDrag(BodyId body, float drag);
    float angularDrag(BodyId body) const;
    void setAngularDrag(BodyId body, float angularDrag);

    // Units per second. Kinematic bodies report the velocity of their latest move. Setting
    // velocities, forces and velocity changes act on dynamic bodies and are ignored by the others.
    Vector3 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vector3 velocity);
    Vector3 angularVelocity(BodyId body) const;
    void setAngularVelocity(BodyId body, Vector3 radiansPerSecond);
    // A force in newtons acting through the next step (impulse force * step, divided by the mass);
    // off the centre of mass (the body's origin) it turns the body too.
    void addForceAtPosition(BodyId body, Vector3 forceNewtons, Vector3 worldPoint);
    // Changes the velocity at once whatever the mass.
    void addVelocityChange(BodyId body, Vector3 deltaVelocity);
    // Changes the velocities at once by impulse / mass, and by the turn it gives off the centre.
    void addImpulseAtPosition(BodyId body, Vector3 impulse, Vector3 worldPoint);

    // bodyA must be dynamic; bodyB dynamic, kinematic, static or empty.
    JointId createJoint(const JointDesc& desc);
    void destroyJoint(JointId joint);
    bool hasJoint(JointId joint) const;

    // Shapes on layers in layerMask that overlap the sphere, sorted by id.
    std::vector<ShapeId> overlapSphere(Vector3 center, float radiusUnits, LayerMask layerMask,
                                       bool includeTriggers) const;
    // The first shape on a layer in layerMask along the ray; direction need not be unit length
    // but must not be zero. A ray starting inside a shape does not hit that shape.
    std::optional<ShapeHit> raycast(Vector3 origin, Vector3 direction, float maxDistanceUnits,
                                    LayerMask layerMask, bool includeTriggers) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace wakeline
