/*
 * Turns pointer positions over a widget into a two-axis input and moves an optional handle to
 * match. Press and drag both go through setFromPointer(), which scales the offset by the widget's
 * laid-out rect; release, end of drag and disabling go straight to setInput() with zeros. Since
 * setInput() is where both the stored input and the handle change, the two stay in step.
 */
#include "platform/virtual_joystick.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace wakeline {

void VirtualJoystick::reflect(TypeBuilder<VirtualJoystick>& type) {
    type.field("deadZone", &VirtualJoystick::deadZone)
        .field("handleRange", &VirtualJoystick::handleRange)
        .field("handle", &VirtualJoystick::handle);
}

void VirtualJoystick::awake() {
    ensureRectTransform(gameObject());
}

unsigned VirtualJoystick::pointerEvents() const {
    return static_cast<unsigned>(PointerEventKind::down) |
           static_cast<unsigned>(PointerEventKind::up) |
           static_cast<unsigned>(PointerEventKind::drag);
}

void VirtualJoystick::setFromPointer(Vector2 position) {
    // Without a placement, or with an empty rect, the previous input stays in force.
    const auto placement = UiLayout::placementOf(gameObject());
    if (!placement) {
        return;
    }
    const Rect& area = placement->screenRect;
    const Vector2 radius{area.width * 0.5f, area.height * 0.5f};
    if (radius.x <= 0 || radius.y <= 0) {
        return;
    }
    const Vector2 offset = position - area.center();
    Vector2 input{offset.x / radius.x, offset.y / radius.y};
    const float length = input.length();
    // The dead zone cuts without rescaling: at 0.2, a length of 0.19 reads 0 while 0.2 passes
    // through unchanged.
    if (length < deadZone) {
        input = {};
    } else if (length > 1) {
        input = input / length;
    }
    // Dividing by the pixel scale turns the radius from screen pixels into the handle's units: a
    // 200 pixel wide area at scale 2 has a radius of 50, so an input of 0.5 moves the handle 25 at
    // a range of 1.
    setInput(input, {radius.x / placement->pixelScale.x, radius.y / placement->pixelScale.y});
}

void VirtualJoystick::setInput(Vector2 input, Vector2 radiusUnits) {
    input_ = input;
    if (RectTransform* knob = handle.get()) {
        knob->anchoredPosition = {input.x * radiusUnits.x * handleRange,
                                  input.y * radiusUnits.y * handleRange};
    }
}

void VirtualJoystick::handlePointerDown(const PointerEvent& event) {
    setFromPointer(event.position);
}

void VirtualJoystick::handleDrag(const PointerEvent& event) {
    setFromPointer(event.position);
}

void VirtualJoystick::handlePointerUp(const PointerEvent&) {
    // A zero radius will do here, because zero input puts the handle at the centre whatever the
    // radius.
    setInput({}, {});
}

void VirtualJoystick::handleEndDrag(const PointerEvent&) {
    setInput({}, {});
}

void VirtualJoystick::onDisable() {
    setInput({}, {});
}

void VirtualJoystick::reportState(nlohmann::json& out) const {
    out["horizontal"] = input_.x;
    out["vertical"] = input_.y;
}

}  // namespace wakeline
