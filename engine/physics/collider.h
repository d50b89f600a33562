#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics_handles.h"
#include "engine/physics/shape_desc.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class PhysicsSystem;
class Rigidbody;

// A collision shape on a scene object. It belongs to the nearest Rigidbody on its object or an
// ancestor; without one it is a static collider that still moves when its transform is moved.
// It takes part while enabled on an active object, on the object's layer; sizes are scaled by
// the object's scale as it was when the collider joined the physics world.
//
// Contacts and trigger overlaps are reported to the behaviours of this object and of its body's
// object (see PhysicsSystem). Changing the centre or the trigger flag at run time restarts the
// collider's contacts (an end now, a begin on the next step if it still touches). A collider
// keeps the body it joined: moved under another body's object, it changes bodies only when it
// leaves and joins again (disabled and enabled).
class Collider : public Behaviour {
  public:
    static void reflect(TypeBuilder<Collider>& type);

    // In the object's own space, before scaling.
    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool isTrigger);

    // The body this collider moves with; null for a static collider.
    Rigidbody* attachedRigidbody() const;

  protected:
    void onEnable() override;
    void onDisable() override;

    // The shape's kind, sizes and rotation on the object, scaled by scale (each axis taken
    // positive); false when there is nothing to collide with (an empty mesh).
    virtual bool describeShape(ShapeDesc& desc, Vector3 scale) const = 0;
    // After a size changed: the shape is rebuilt, restarting its contacts.
    void shapeChanged();
    PhysicsSystem* system() const { return system_; }
    ShapeId shapeId() const { return shapeId_; }

  private:
    friend class PhysicsSystem;

    Vector3 center_;
    bool isTrigger_ = false;

    // Kept by the physics system while the collider takes part.
    PhysicsSystem* system_ = nullptr;
    // 0 while there is no shape in the world.
    ShapeId shapeId_ = 0;
    Rigidbody* body_ = nullptr;
    // A static collider's own body.
    BodyId staticBody_;
    // Of a static collider: its object's world pose as last given to the world. Of a collider on
    // another object than its body's: its object's pose relative to the body's.
    Vector3 placedPosition_;
    Quaternion placedRotation_;
    // The object's world change count when the pose above was worked out: while it stays, the
    // pose is not looked at again.
    std::uint32_t placedChanges_ = 0;
    int placedLayer_ = 0;
    // The scale the shape was built with, and the shape's offset and turn on its object.
    Vector3 placedScale_{1, 1, 1};
    Vector3 shapeOffset_;
    Quaternion shapeRotation_;
};

}  // namespace wakeline
