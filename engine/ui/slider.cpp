/*
 * Maps a value in a range to a fraction that places the fill and handle, and maps a pointer
 * position back through the same fraction to a value. Both ways use slideArea and the shared
 * direction helpers, so a point from screenPointForValue matches what setFromPointer reads.
 * Changes to the range or rounding pass the stored value through set again.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace wakeline {

void Slider::reflect(TypeBuilder<Slider>& type) {
    type.base<ValueControl>()
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers_)
        .field("value", &Slider::value_);
}

void Slider::awake() {
    Selectable::awake();
    // Content sets the fields directly; bring the value into the range without a notification.
    value_ = clamped(value_);
    updateVisuals();
}

float Slider::clamped(float value) const {
    // std::clamp needs its low bound not above its high one, so a range given in reverse is put in
    // order first.
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    float result = std::clamp(value, low, high);
    if (wholeNumbers_) {
        result = std::round(result);
    }
    return result;
}

// The new bound may exclude the current value, so that value is applied again.
void Slider::setMinValue(float minValue) {
    minValue_ = minValue;
    set(value_, true);
}

void Slider::setMaxValue(float maxValue) {
    maxValue_ = maxValue;
    set(value_, true);
}

void Slider::setWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    set(value_, true);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) {
        return 0;
    }
    // Measured from minValue_, also in a reversed range: min 10, max 0, value 3 gives -7 / -10 =
    // 0.7.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float fraction) {
    setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::updateVisuals() {
    const float fraction = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        anchorAlong(*fill, 0, fraction, direction);
    }
    if (RectTransform* handle = handleRect.get()) {
        // Both anchors share one point, so the handle's length along the axis comes from its
        // sizeDelta alone.
        anchorAlong(*handle, fraction, fraction, direction);
    }
}

std::optional<Rect> Slider::slideArea() const {
    // A part without a parent, or whose parent has no placement, is passed over for the next
    // choice.
    for (RectTransform* part : {handleRect.get(), fillRect.get()}) {
        if (part != nullptr && part->transform().parent() != nullptr) {
            if (auto placement = UiLayout::placementOf(part->transform().parent()->gameObject())) {
                return placement->screenRect;
            }
        }
    }
    if (auto placement = UiLayout::placementOf(gameObject())) {
        return placement->screenRect;
    }
    return std::nullopt;
}

std::optional<Vector2> Slider::screenPointForValue(float value) const {
    const auto area = slideArea();
    if (!area) {
        return std::nullopt;
    }
    float fraction = 0;
    if (minValue_ != maxValue_) {
        // Range 0 to 10, value 5 gives 0.5; over an area at x 100, width 200, that is x 200.
        fraction = std::clamp((clamped(value) - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
    }
    return pointAlong(*area, fraction, direction);
}

void Slider::setFromPointer(Vector2 position) {
    if (const auto area = slideArea()) {
        setNormalizedValue(fractionAlong(*area, position, direction));
    }
}

void Slider::reportState(nlohmann::json& out) const {
    Selectable::reportState(out);
    out["value"] = value_;
    out["normalizedValue"] = normalizedValue();
}

}  // namespace wakeline
