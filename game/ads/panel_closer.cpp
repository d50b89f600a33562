/*
 * Reflects the panel handle and the Close operation, which falls back to its own object when the
 * handle is empty.
 */
#include "game/ads/panel_closer.h"

#include "engine/core/game_object.h"

namespace wakeline {

void PanelCloser::reflect(TypeBuilder<PanelCloser>& type) {
    type.field("panel", &PanelCloser::panel).operation("Close", &PanelCloser::Close);
}

void PanelCloser::Close() {
    GameObject& target = panel ? *panel : gameObject();
    target.setActive(false);
}

}  // namespace wakeline
