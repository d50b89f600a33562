/*
 * Turns an object into a screen position: the middle of what clipping leaves of a widget, or the
 * place on a slider's track for a value. Both answer nullopt when the placement or the slider is
 * missing.
 */
#include "app/widget_points.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_queries.h"

namespace wakeline {

std::optional<Vector2> widgetCentre(const GameObject& object) {
    std::optional<WidgetPlacement> placement = UiLayout::placementOf(object);
    if (!placement) {
        return std::nullopt;
    }
    Rect visible = placement->screenRect;
    if (placement->clip) {
        const Rect& clip = *placement->clip;
        float left = std::max(visible.x, clip.x);
        float bottom = std::max(visible.y, clip.y);
        float right = std::min(visible.xMax(), clip.xMax());
        float top = std::min(visible.yMax(), clip.yMax());
        // A clip that misses the rect would give negative sizes: with x 0..10 and a clip starting
        // at 20, right - left is -10 and the width becomes 0.
        visible = {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
    }
    return visible.center();
}

std::optional<Vector2> sliderPoint(const GameObject& object, std::optional<float> value) {
    const Slider* slider = object.getComponent<Slider>();
    if (slider == nullptr) {
        return std::nullopt;
    }
    return sliderScreenPoint(*slider, value.value_or(slider->value()));
}

}  // namespace wakeline
