/*
 * Turns presses and drags into value writes. The derived control maps the point to a value and
 * limits it, and set() is where a change is stored, shown and announced.
 */
#include "engine/ui/value_control.h"

namespace wakeline {

void ValueControl::reflect(TypeBuilder<ValueControl>& type) {
    type.base<Selectable>()
        .field("value", &ValueControl::value_)
        .field("direction", &ValueControl::direction)
        .field("onValueChanged", &ValueControl::onValueChanged);
}

void ValueControl::set(float value, bool notify) {
    const float next = clamped(value);
    // Compared after clamping: with a limit of 1 already reached, writing 5 changes nothing and
    // notifies nobody.
    if (next == value_) {
        return;
    }
    value_ = next;
    // Storing and redrawing come first, so listeners find the control already showing the new
    // value.
    updateVisuals();
    if (notify) {
        listeners_.notify(value_, onValueChanged, runtime());
    }
}

unsigned ValueControl::pointerEvents() const {
    return static_cast<unsigned>(PointerEventKind::down) |
           static_cast<unsigned>(PointerEventKind::up) |
           static_cast<unsigned>(PointerEventKind::drag);
}

void ValueControl::handlePointerDown(const PointerEvent& event) {
    Selectable::handlePointerDown(event);
    setFromPointer(event.position);
}

void ValueControl::handleDrag(const PointerEvent& event) {
    setFromPointer(event.position);
}

}  // namespace wakeline
