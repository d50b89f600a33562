/*
 * Closing runs in two halves: PopupClose leaves the panel active so its animation can play, and
 * Close then deactivates it.
 */
#include "game/progress/popup.h"

#include "engine/core/game_object.h"
#include "game/progress/popup_animation.h"

namespace wakeline {

void Popup::reflect(TypeBuilder<Popup>& type) {
    type.operation("PopupClose", &Popup::PopupClose).operation("Close", &Popup::Close);
}

void Popup::PopupClose() {
    playCloseIfOpen(gameObject());
}

void Popup::Close() {
    gameObject().setActive(false);
}

}  // namespace wakeline
