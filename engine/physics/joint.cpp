/*
 * Adds a joint to the physics system on enabling and removes it on disabling, and reflects the
 * settings common to the joint kinds.
 */
#include "engine/physics/joint.h"

#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace wakeline {

void Joint::reflect(TypeBuilder<Joint>& type) {
    type.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("enableCollision", &Joint::enableCollision);
}

void Joint::onEnable() {
    if (PhysicsSystem* system = runtime().system<PhysicsSystem>()) {
        system->addJoint(*this);
    }
}

void Joint::onDisable() {
    // Null when enabling found no physics system to join.
    if (system_ != nullptr) {
        system_->removeJoint(*this);
    }
}

}  // namespace wakeline
