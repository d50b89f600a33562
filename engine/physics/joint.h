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
// given). The joint is made at the start of the first physics step at which it is enabled and
// both bodies take part, from its settings and the bodies' placement then (its rest pose); later
// changes to the settings do not reach it. A connected body that leaves takes the joint with it
// until it is back; one that was destroyed leaves the joint holding nothing.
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
