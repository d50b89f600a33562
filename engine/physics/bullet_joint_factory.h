#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include <memory>

#include "engine/physics/joint_desc.h"

namespace wakeline {

// The Bullet constraint for desc between a and b as they are placed now, which becomes the rest
// pose. b is Bullet's fixed body for a joint held to the world.
std::unique_ptr<btTypedConstraint> makeConstraint(const JointDesc& desc, btRigidBody& a,
                                                  btRigidBody& b);

}  // namespace wakeline
