#pragma once

#include "engine/physics/joint.h"

namespace wakeline {

// Holds the two bodies in their relative placement.
class FixedJoint final : public Joint {
  public:
    static void reflect(TypeBuilder<FixedJoint>& type);

  protected:
    void describeJoint(JointDesc& desc) const override;
};

}  // namespace wakeline
