#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline::effects {

class ScreenWaterDistortion;

// Shows a camera's water drops while its own object is active: on the splash effect that a
// landing switches on for a few seconds, the drops run down the lens for as long as it shows.
class ScreenDropsSwitch : public Behaviour {
  public:
    Handle<ScreenWaterDistortion> Drops;

    static void reflect(TypeBuilder<ScreenDropsSwitch>& type);

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace wakeline::effects
