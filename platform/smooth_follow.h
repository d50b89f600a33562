#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Follows a target from behind and above, looking at it: every late update the camera's heading
// eases towards the target's heading (rotationDamping per second) and its height towards the
// target's height + `height` (heightDamping per second); it then stands `distance` units behind
// the target along that heading and looks at the target. Off (disabled) during the ride; the
// death camera switches it on with the ragdoll as target.
class SmoothFollow final : public Behaviour {
  public:
    Handle<Transform> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;

    static void reflect(TypeBuilder<SmoothFollow>& type);

  protected:
    void lateUpdate() override;
};

}  // namespace wakeline
