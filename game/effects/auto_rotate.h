#pragma once

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/type_builder.h"
#include "game/common/kept_result.h"

namespace wakeline::effects {

// Spins its object steadily about its own x and y axes at the same rate (none about z); it
// stands still while the time scale is 0.
class AutoRotate : public Behaviour {
  public:
    float m_Speed = 30;  // degrees per second

    static void reflect(TypeBuilder<AutoRotate>& type);

  protected:
    void update() override;

  private:
    // The turn of one frame, from the frame's degrees: the same while the frame time stays.
    KeptResult<Quaternion, 1> turn_;
};

}  // namespace wakeline::effects
