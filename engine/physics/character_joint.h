#pragma once

#include "engine/physics/joint.h"

namespace wakeline {

// A ball joint with limited swing and twist (shoulders, hips, neck): twist about axis, the first
// swing about swingAxis, the second about axis x swingAxis; limits in degrees either way.
class CharacterJoint final : public Joint {
  public:
    static void reflect(TypeBuilder<CharacterJoint>& type);

    Vector3 axis = Vector3::right();
    Vector3 swingAxis = Vector3::up();
    float swing1Limit = 40;
    float swing2Limit = 40;
    float twistLimit = 20;

  protected:
    void describeJoint(JointDesc& desc) const override;
};

}  // namespace wakeline
