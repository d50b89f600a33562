/*
 * Exposes a widget's layout inputs as named fields and asks UiLayout for its screen rect at each
 * call, so no rect is stored here. Other components call ensureRectTransform when they wake.
 */
#include "engine/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {

void RectTransform::reflect(TypeBuilder<RectTransform>& type) {
    type.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

// Records the starting position as the baseline for telling a later move by code. A value already
// present is kept, since overwriting it would hide a move made after it was stored.
void RectTransform::awake() {
    if (!laidOutLocalPosition_) {
        laidOutLocalPosition_ = transform().localPosition();
    }
}

Rect RectTransform::screenRect() const {
    const auto placement = UiLayout::placementOf(gameObject());
    return placement ? placement->screenRect : Rect{};
}

void RectTransform::reportState(nlohmann::json& out) const {
    const Rect rect = screenRect();
    out["screenRect"] = {rect.x, rect.y, rect.width, rect.height};
    out["anchoredPosition"] = {anchoredPosition.x, anchoredPosition.y};
    out["sizeDelta"] = {sizeDelta.x, sizeDelta.y};
}

RectTransform& ensureRectTransform(GameObject& object) {
    if (RectTransform* existing = object.getComponent<RectTransform>()) {
        return *existing;
    }
    return object.addComponent<RectTransform>();
}

}  // namespace wakeline
