#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/child_lookup.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class PhysicsSystem;
class Rigidbody;

// Makes the rigid body on its object float: every physics step it is pushed up in proportion to
// how deep it is below waterLevel + floatThreshold, damped by its vertical speed, minus a
// constant downward pull. The push acts at the object's position, not the centre of mass.
class FloatObjectScript : public Behaviour {
  public:
    float waterLevel = 0;         // world height of the water surface
    float floatThreshold = 2;     // the lift factor falls from 1 at the surface to 0 this far above
    float waterDensity = 0.125f;  // damping of the vertical speed
    float downForce = 4;          // downward pull per unit of mass while floating

    static void reflect(TypeBuilder<FloatObjectScript>& type);

  protected:
    void physicsStep() override;

  private:
    float forceFactor = 0;              // lift factor of the latest step
    Vector3 floatForce;                 // force of the latest step that had lift
    PhysicsSystem* physics_ = nullptr;  // the runtime's, for as long as it runs
    ComponentLookup<Rigidbody> body_;
};

}  // namespace wakeline
