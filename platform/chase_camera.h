#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Keeps its object (the main camera) on a followed transform, eased: every late update the
// position and rotation close a fraction damping x frame time (clamped to 1) of the remaining gap,
// so the camera trails a fast anchor smoothly. Disable the behaviour to switch it off.
class ChaseCamera final : public Behaviour {
  public:
    Handle<Transform> target;
    // Per second; 0 leaves that part alone.
    float positionDamping = 8;
    float rotationDamping = 6;

    static void reflect(TypeBuilder<ChaseCamera>& type);

    // Moves straight onto the target (after a teleport, or to start without a glide).
    void snapToTarget();

  protected:
    void lateUpdate() override;
};

}  // namespace wakeline
