/*
 * Ties a collider's enabled time to its membership in the physics system and passes on its edits.
 * Enabling adds it, disabling removes it, and a changed setting asks for a rebuild.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace wakeline {

void Collider::reflect(TypeBuilder<Collider>& type) {
    type.field("center", &Collider::center_).field("isTrigger", &Collider::isTrigger_);
}

void Collider::setCenter(Vector3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::setIsTrigger(bool isTrigger) {
    // Setting the same value again must not rebuild, as that would restart the contacts.
    if (isTrigger_ != isTrigger) {
        isTrigger_ = isTrigger;
        shapeChanged();
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (system_ != nullptr) {
        return body_;
    }
    // Outside the system body_ is not kept, so the hierarchy is searched on each call.
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    // Without a physics system (a program that did not register the module) nothing collides.
    if (PhysicsSystem* system = runtime().system<PhysicsSystem>()) {
        system->addCollider(*this);
    }
}

void Collider::onDisable() {
    if (system_ != nullptr) {
        system_->removeCollider(*this);
    }
}

void Collider::shapeChanged() {
    if (system_ != nullptr) {
        system_->rebuildCollider(*this);
    }
}

}  // namespace wakeline
