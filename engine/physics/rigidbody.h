#pragma once

#include <cstdint>

#include <vector>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Collider;
class PhysicsSystem;

// force: newtons through the next step (scaled by the step, divided by the mass);
// acceleration: the same without the mass; impulse: at once, divided by the mass;
// velocityChange: at once, whatever the mass.
enum class ForceMode { force, acceleration, impulse, velocityChange };

// Makes its object a rigid body: dynamic bodies are moved by the simulation and write their pose
// into the transform after every physics step; kinematic ones follow their transform, pushing
// dynamic bodies aside. The colliders on the object and on descendants without a body of their
// own make its shape. A pose set on the transform by a behaviour is taken over before the next
// step (a dynamic body keeps its velocity). A dynamic body at rest sleeps (see PhysicsWorld).
//
// Values set while the object is inactive are kept and used when it takes part again; velocities
// and forces act only while it takes part.
class Rigidbody final : public Component {
  public:
    static void reflect(TypeBuilder<Rigidbody>& type);

    // Kilograms; values below 1e-7 are taken as 1e-7.
    float mass() const { return mass_; }
    void setMass(float massKg);
    // Per second: each step divides the velocity by 1 + drag x step.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool isKinematic);

    // Units per second; a kinematic body reports the velocity of its latest move and ignores
    // the setters.
    Vector3 velocity() const;
    void setVelocity(Vector3 velocity);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 radiansPerSecond);
    // A dynamic body taking part that has come to rest and is left out of the steps until
    // something wakes it.
    bool isSleeping() const;

    // Through the body's origin (its centre of mass).
    void addForce(Vector3 force, ForceMode mode = ForceMode::force);
    // At a world point: off the origin it turns the body too.
    void addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::force);

    void reportState(nlohmann::json& out) const override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    bool takesPart() const { return !body_.isEmpty(); }

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    // Used while the body is not in the world.
    Vector3 velocity_;
    Vector3 angularVelocity_;

    // Kept by the physics system while the body takes part.
    PhysicsSystem* system_ = nullptr;
    BodyId body_;
    Vector3 placedPosition_;
    Quaternion placedRotation_;
    std::uint32_t placedChanges_ = 0;  // as Collider::placedChanges_
    // Its depth in the hierarchy when it joined, and its place in the physics system's list of
    // bodies of that depth.
    int joinedDepth_ = 0;
    int depthSlot_ = -1;
    // In the order they joined.
    std::vector<Collider*> colliders_;
};

}  // namespace wakeline
