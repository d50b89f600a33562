/*
 * Turns a value and a handle size, both kept in 0..1, into the handle's anchors, and turns a
 * pointer position back into a value. Both directions treat 1 - size as the handle's free travel,
 * so they must change together.
 */
#include "engine/ui/scrollbar.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace wakeline {

void Scrollbar::reflect(TypeBuilder<Scrollbar>& type) {
    type.base<ValueControl>()
        .field("handleRect", &Scrollbar::handleRect)
        .field("size", &Scrollbar::size_);
}

void Scrollbar::awake() {
    Selectable::awake();
    value_ = std::clamp(value_, 0.0f, 1.0f);
    size_ = std::clamp(size_, 0.0f, 1.0f);
    updateVisuals();
}

float Scrollbar::clamped(float value) const {
    return std::clamp(value, 0.0f, 1.0f);
}

void Scrollbar::setSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
    updateVisuals();
}

// Value 0.5 with size 0.2 starts the handle at 0.4 and ends it at 0.6; value 1 ends it exactly at
// 1.
void Scrollbar::updateVisuals() {
    if (RectTransform* handle = handleRect.get()) {
        const float start = value_ * (1 - size_);
        anchorAlong(*handle, start, start + size_, direction);
    }
}

void Scrollbar::setFromPointer(Vector2 position) {
    const GameObject* areaObject = &gameObject();
    if (RectTransform* handle = handleRect.get(); handle && handle->transform().parent()) {
        areaObject = &handle->transform().parent()->gameObject();
    }
    const auto placement = UiLayout::placementOf(*areaObject);
    // A full-length handle has no travel, and the division below would be by zero.
    if (!placement || size_ >= 1) {
        return;
    }
    // The handle's centre follows the pointer, so its free travel is the area less its length.
    const float along = fractionAlong(placement->screenRect, position, direction);
    setValue((along - size_ * 0.5f) / (1 - size_));
}

void Scrollbar::reportState(nlohmann::json& out) const {
    Selectable::reportState(out);
    out["value"] = value_;
}

}  // namespace wakeline
