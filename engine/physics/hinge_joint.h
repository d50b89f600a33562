#pragma once

#include "engine/physics/joint.h"

namespace wakeline {

// One turn about axis (own object's space) between lowerLimit and upperLimit degrees from the
// rest pose (knees, elbows).
class HingeJoint final : public Joint {
  public:
    static void reflect(TypeBuilder<HingeJoint>& type);

    Vector3 axis = Vector3::right();
    float lowerLimit = -45;
    float upperLimit = 45;

  protected:
    void describeJoint(JointDesc& desc) const override;
};

}  // namespace wakeline
