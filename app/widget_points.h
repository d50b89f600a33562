#pragma once

#include <optional>

#include "engine/math/vector2.h"

namespace wakeline {

class GameObject;

// The screen point (pixels, origin bottom left) at the centre of a widget's visible rect; none
// when the object is not on a canvas.
std::optional<Vector2> widgetCentre(const GameObject& object);

// The point of a slider's track for a value (none: its current value); none when the object
// carries no slider.
std::optional<Vector2> sliderPoint(const GameObject& object, std::optional<float> value);

}  // namespace wakeline
