#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/physics/joint_desc.h"
#include "engine/physics/physics_handles.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class PhysicsSystem;
class Rigidbody;

// Joins the dynamic Rigidbody on its own object to connectedBody (or to the world when none was
// given). The joint's rest pose is the two bodies' placement when it is made: before the first
// physics step after both bodies take part. A connected body that is destroyed takes the joint
// with it. Settings are read when the joint is made.
class Joint : public Component {
  public:
    static void reflect(TypeBuilder<Joint>& type);

    Handle<Rigidbody> connectedBody;
    // Where the joint sits, in the own object's space (scaled with it).
    Vector3 anchor;
    // Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    // Made and holding the bodies.
    bool isJoined() const { return !joint_.isEmpty(); }

  protected:
    void onEnable() override;
    void onDisable() override;
    // Kind, axes and limits; the system fills in the bodies and the anchor.
    virtual void describeJoint(JointDesc& desc) const = 0;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    JointId joint_;
};

}  // namespace wakeline
