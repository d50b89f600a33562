#pragma once

#include <optional>
#include "engine/render/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/value_control.h"

namespace wakeline {

// A value in [minValue, maxValue] that the pointer sets by pressing and dragging along the
// slider. Every write goes through setValue: clamped to the range, rounded with wholeNumbers, and
// a change (only a change) notifies onValueChanged and the listeners. A range given with min above
// max is read the other way round.
//
// The fill and the handle follow the value through their anchors. The pointer maps onto the area
// the handle slides in (the handle's parent), else the fill's parent, else the slider's own rect.
class Slider final : public ValueControl {
  public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;

    static void reflect(TypeBuilder<Slider>& type);

    float minValue() const { return minValue_; }
    void setMinValue(float minValue);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float maxValue);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool wholeNumbers);
    // 0 at the range's low end, 1 at its high end.
    float normalizedValue() const;
    void setNormalizedValue(float fraction);

    // The area the pointer maps onto, screen pixels; none outside a canvas.
    std::optional<Rect> slideArea() const;
    // The screen point that a press would give value at (the value clamped to the range).
    std::optional<Vector2> screenPointForValue(float value) const;

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void setFromPointer(Vector2 position) override;
    float clamped(float value) const override;
    void updateVisuals() override;

  private:
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
};

}  // namespace wakeline
