/*
 * Answers questions about where widgets are on screen by passing them to the layout, the slider or
 * the event system.
 */
#include "engine/ui/ui_queries.h"

#include "engine/core/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/kept_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {

std::optional<Rect> screenRectOf(const GameObject& object) {
    // Computed afresh along the parent chain, which also updates the Transforms on it.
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
    if (const auto* eventSystem = runtime.system<EventSystem>()) {
        return eventSystem->widgetAt(screenPoint);
    }
    // Without an event system, a temporary layout is brought up to date for this one question.
    KeptLayout layout;
    layout.refresh(runtime);
    return layout.topmostTargetAt(screenPoint);
}

}  // namespace wakeline
