/*
 * Applies buoyancy by hand: each physics step turns the object's height into a lift factor and,
 * while that is positive, adds one force to the body.
 */
#include "game/rider/float_object_script.h"

#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace wakeline {

void FloatObjectScript::reflect(TypeBuilder<FloatObjectScript>& type) {
    type.field("waterLevel", &FloatObjectScript::waterLevel)
        .field("floatThreshold", &FloatObjectScript::floatThreshold)
        .field("waterDensity", &FloatObjectScript::waterDensity)
        .field("downForce", &FloatObjectScript::downForce);
}

void FloatObjectScript::physicsStep() {
    Rigidbody* body = body_.find(gameObject());
    if (body == nullptr) {
        return;
    }
    const Vector3 position = transform().position();
    // With the defaults, a body at y = -1 gets 1 - (-1 - 0) / 2 = 1.5; at y = 2 it gets 0 and no
    // force is added, not even downForce.
    forceFactor = 1 - (position.y - waterLevel) / floatThreshold;
    if (forceFactor <= 0) {
        return;
    }
    // Looked up on the first lift: a runtime without physics has no bodies and never asks.
    if (physics_ == nullptr) {
        physics_ = &physics();
    }
    const Vector3 gravity = physics_->gravity();
    const float mass = body->mass();
    // The velocity term strengthens the lift while sinking and weakens it while rising.
    floatForce = -gravity * mass * (forceFactor - body->velocity().y * waterDensity) +
                 Vector3{0, -downForce * mass, 0};
    body->addForceAtPosition(floatForce, position);
}

}  // namespace wakeline
