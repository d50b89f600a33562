/*
 * Keeps a body's settings in the component and mirrors them into the physics world while the body
 * takes part, which is when it holds a non-empty body handle. Setters store the cleaned value
 * first and forward it only in that state, so the same calls work on inactive objects. Velocities
 * belong to the world while the body is in it and to the component otherwise; disabling hands them
 * back. Forces have no stored form and are dropped when there is no body.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_world.h"

namespace wakeline {

namespace {

// The finite check comes first so that NaN and infinity become 1, while zero and negative masses
// are raised to 1e-7. This keeps the division by mass_ in addForce defined.
float usableMass(float massKg) {
    return std::isfinite(massKg) ? std::max(massKg, 1e-7f) : 1.0f;
}

float usableDrag(float drag) {
    return std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
}

}  // namespace

// Fields are bound to the members, not the setters, so values that arrive this way are unchecked
// until onEnable cleans them.
void Rigidbody::reflect(TypeBuilder<Rigidbody>& type) {
    type.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_);
}

void Rigidbody::setMass(float massKg) {
    mass_ = usableMass(massKg);
    if (takesPart()) {
        system_->world().setMassKg(body_, mass_);
    }
}

void Rigidbody::setDrag(float drag) {
    drag_ = usableDrag(drag);
    if (takesPart()) {
        system_->world().setDrag(body_, drag_);
    }
}

void Rigidbody::setAngularDrag(float angularDrag) {
    angularDrag_ = usableDrag(angularDrag);
    if (takesPart()) {
        system_->world().setAngularDrag(body_, angularDrag_);
    }
}

void Rigidbody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (takesPart()) {
        system_->world().setUseGravity(body_, useGravity_);
    }
}

void Rigidbody::setIsKinematic(bool isKinematic) {
    if (isKinematic_ == isKinematic) {
        return;
    }
    // Set before the call, so the system sees the new kind when it handles the change.
    isKinematic_ = isKinematic;
    if (takesPart()) {
        system_->bodyKindChanged(*this);
    }
}

bool Rigidbody::isSleeping() const {
    return takesPart() && system_->world().isSleeping(body_);
}

Vector3 Rigidbody::velocity() const {
    return takesPart() ? system_->world().velocity(body_) : velocity_;
}

// In the world the value is passed on whatever the body's kind; the kinematic test guards just the
// stored copy, which would otherwise be kept for a body that ignores velocities.
void Rigidbody::setVelocity(Vector3 velocity) {
    if (takesPart()) {
        system_->world().setVelocity(body_, velocity);
    } else if (!isKinematic_) {
        velocity_ = velocity;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return takesPart() ? system_->world().angularVelocity(body_) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 radiansPerSecond) {
    if (takesPart()) {
        system_->world().setAngularVelocity(body_, radiansPerSecond);
    } else if (!isKinematic_) {
        angularVelocity_ = radiansPerSecond;
    }
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (!takesPart()) {
        return;
    }
    PhysicsWorld& world = system_->world();
    switch (mode) {
        case ForceMode::force:
        case ForceMode::acceleration:
            // Pushing at the body's own position leaves no lever arm, so there is no turning.
            addForceAtPosition(force, world.bodyPosition(body_), mode);
            break;
        case ForceMode::impulse:
            // Dividing here turns the impulse into a speed change: 10 on a 2 kg body adds 5 units
            // per second.
            world.addVelocityChange(body_, force / mass_);
            break;
        case ForceMode::velocityChange:
            world.addVelocityChange(body_, force);
            break;
    }
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!takesPart()) {
        return;
    }
    PhysicsWorld& world = system_->world();
    switch (mode) {
        case ForceMode::force:
            world.addForceAtPosition(body_, force, worldPoint);
            break;
        case ForceMode::acceleration:
            // The world divides by the mass, so multiplying first cancels it: an acceleration of 3
            // on 2 kg is sent as a force of 6 and acts as 3 again. The velocityChange case does
            // the same with an impulse.
            world.addForceAtPosition(body_, force * mass_, worldPoint);
            break;
        case ForceMode::impulse:
            world.addImpulseAtPosition(body_, force, worldPoint);
            break;
        case ForceMode::velocityChange:
            world.addImpulseAtPosition(body_, force * mass_, worldPoint);
            break;
    }
}

void Rigidbody::reportState(nlohmann::json& out) const {
    Vector3 v = velocity();
    out["velocity"] = {v.x, v.y, v.z};
    out["takesPart"] = takesPart();
}

// Cleans the settings before the body joins. Without a physics system nothing joins, and the
// setters go on storing values only.
void Rigidbody::onEnable() {
    mass_ = usableMass(mass_);
    drag_ = usableDrag(drag_);
    angularDrag_ = usableDrag(angularDrag_);
    if (PhysicsSystem* system = runtime().system<PhysicsSystem>()) {
        system->addBody(*this);
    }
}

void Rigidbody::onDisable() {
    if (takesPart()) {
        // Read before removeBody, while the handle still names a body. A kinematic body stores
        // zero instead, so the speed of its last move is not carried over if it becomes dynamic
        // while inactive.
        Vector3 v = system_->world().velocity(body_);
        Vector3 w = system_->world().angularVelocity(body_);
        system_->removeBody(*this);
        velocity_ = isKinematic_ ? Vector3{} : v;
        angularVelocity_ = isKinematic_ ? Vector3{} : w;
    }
}

}  // namespace wakeline
