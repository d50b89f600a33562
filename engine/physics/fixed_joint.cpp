/*
 * Describes a joint by its kind alone, with no settings beyond the base's.
 */
#include "engine/physics/fixed_joint.h"

namespace wakeline {

void FixedJoint::reflect(TypeBuilder<FixedJoint>& type) {
    type.base<Joint>();
}

void FixedJoint::describeJoint(JointDesc& desc) const {
    desc.kind = JointKind::Fixed;
}

}  // namespace wakeline
