/*
 * Ties the enabled state of a water-drop effect to this behaviour's own enable and disable
 * callbacks.
 */
#include "game/effects/screen_drops_switch.h"

#include "game/effects/screen_water_distortion.h"

namespace wakeline::effects {

void ScreenDropsSwitch::reflect(TypeBuilder<ScreenDropsSwitch>& type) {
    type.field("Drops", &ScreenDropsSwitch::Drops);
}

void ScreenDropsSwitch::onEnable() {
    // An empty handle is allowed: nothing is switched then.
    if (ScreenWaterDistortion* drops = Drops.get()) {
        drops->setEnabled(true);
    }
}

void ScreenDropsSwitch::onDisable() {
    if (ScreenWaterDistortion* drops = Drops.get()) {
        drops->setEnabled(false);
    }
}

}  // namespace wakeline::effects
