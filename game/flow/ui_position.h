#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Image;

// On the coin image template: each coin image credits one coin the moment it starts, then flies
// to the coin counter in screen space, on unscaled time so it keeps flying while the game is
// frozen, and is removed once within 0.25 of it.
class UIPosition : public Behaviour {
  public:
    Handle<Image> TargetImage;  // the coin counter; set before the first frame
    float Speed = 5;            // approach rate per unscaled second

    static constexpr float arrivalDistance = 0.25f;

    static void reflect(TypeBuilder<UIPosition>& type);

  protected:
    void start() override;
    void update() override;
};

}  // namespace wakeline
