/*
 * Tracks whether a control is held and tints its target graphic to match. Pointer events only
 * change the pressed flag; lateUpdate turns the flag and interactable into a tint each frame, so a
 * change to either needs no redraw call. Derived controls call this awake from their own.
 */
#include "engine/ui/selectable.h"

#include <nlohmann/json.hpp>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

void Selectable::reflect(TypeBuilder<Selectable>& type) {
    type.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

void Selectable::awake() {
    ensureRectTransform(gameObject());
    if (!targetGraphic) {
        targetGraphic = gameObject().getComponent<Graphic>();
    }
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic.get());
}

// Disabled wins over pressed, so a control switched off while held shows disabledColor at once,
// although pressed_ stays set until release.
Color Selectable::stateTint() const {
    if (!interactable) {
        return disabledColor;
    }
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::handlePointerDown(const PointerEvent&) {
    pressed_ = interactable;
}

void Selectable::handlePointerUp(const PointerEvent&) {
    pressed_ = false;
}

// Clears the press, so re-enabling does not start out held, and takes the state tint off the
// graphic.
void Selectable::onDisable() {
    pressed_ = false;
    if (Graphic* graphic = targetGraphic.get()) {
        graphic->setTint(Color::white());
    }
}

void Selectable::lateUpdate() {
    // After every behaviour has had its say this frame, so the drawn state is current.
    if (Graphic* graphic = targetGraphic.get()) {
        graphic->setTint(stateTint());
    }
}

void Selectable::reportState(nlohmann::json& out) const {
    out["interactable"] = interactable;
    out["pressed"] = pressed_;
}

}  // namespace wakeline
