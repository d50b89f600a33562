/*
 * Reflects a hinge's axis and limits and copies them into the joint description, whose swing and
 * twist values stay at their defaults.
 */
#include "engine/physics/hinge_joint.h"

namespace wakeline {

void HingeJoint::reflect(TypeBuilder<HingeJoint>& type) {
    type.base<Joint>()
        .field("axis", &HingeJoint::axis)
        .field("lowerLimit", &HingeJoint::lowerLimit)
        .field("upperLimit", &HingeJoint::upperLimit);
}

void HingeJoint::describeJoint(JointDesc& desc) const {
    desc.kind = JointKind::Hinge;
    desc.axisOnA = axis;
    desc.lowerDegrees = lowerLimit;
    desc.upperDegrees = upperLimit;
}

}  // namespace wakeline
