/*
 * Reflects the axes and limits of a cone-twist joint and copies them unchanged, in degrees, into
 * the joint description.
 */
#include "engine/physics/character_joint.h"

namespace wakeline {

void CharacterJoint::reflect(TypeBuilder<CharacterJoint>& type) {
    type.base<Joint>()
        .field("axis", &CharacterJoint::axis)
        .field("swingAxis", &CharacterJoint::swingAxis)
        .field("swing1Limit", &CharacterJoint::swing1Limit)
        .field("swing2Limit", &CharacterJoint::swing2Limit)
        .field("twistLimit", &CharacterJoint::twistLimit);
}

void CharacterJoint::describeJoint(JointDesc& desc) const {
    // lowerDegrees and upperDegrees keep their defaults, as they apply to hinges alone.
    desc.kind = JointKind::ConeTwist;
    desc.axisOnA = axis;
    desc.swingAxisOnA = swingAxis;
    desc.swing1Degrees = swing1Limit;
    desc.swing2Degrees = swing2Limit;
    desc.twistDegrees = twistLimit;
}

}  // namespace wakeline
