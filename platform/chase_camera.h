#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// Keeps its object (the main camera) on a followed transform, eased: every late update the
// position and rotation close a fraction damping x frame time (clamped to 1) of the remaining gap,
// so the camera trails a fast anchor smoothly. Disable the behaviour to switch it off.
//
// With aimAt naming a sibling of the target (a child of the target's parent), the camera keeps
// the target's pitch and roll but turns about the vertical to face that sibling, shifted by
// aimOffset in the parent's frame: an anchor that swings aside then still has what it follows in
// the middle of the picture.
class ChaseCamera final : public Behaviour {
  public:
    Handle<Transform> target;
    // Per second; 0 leaves that part alone.
    float positionDamping = 8;
    float rotationDamping = 6;
    std::string aimAt;  // empty: the camera turns as the target does
    Vector3 aimOffset{};

    static void reflect(TypeBuilder<ChaseCamera>& type);

    // Moves straight onto the target (after a teleport, or to start without a glide).
    void snapToTarget();

  protected:
    void lateUpdate() override;

  private:
    // The rotation to ease towards: the followed target's, turned to face the aim point if
    // there is one.
    Quaternion goalRotation(const Transform& followed, Vector3 from) const;
};

}  // namespace wakeline
