#include "engine/ui/ui_queries.h"

#include <vector>

#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {

std::optional<Rect> screenRectOf(const GameObject& object) {
    const auto placement = UiLayout::placementOf(object);
    if (!placement) {
        return std::nullopt;
    }
    return placement->screenRect;
}

std::optional<Vector2> sliderScreenPoint(const Slider& slider, float value) {
    return slider.screenPointForValue(value);
}

GameObject* widgetAt(const Runtime& runtime, Vector2 screenPoint) {
    std::vector<WidgetPlacement> placements;
    UiLayout::layOut(runtime, placements);
    return UiLayout::topmostTargetAt(placements, screenPoint);
}

}  // namespace wakeline
