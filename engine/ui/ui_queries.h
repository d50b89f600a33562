#pragma once

#include <optional>

#include "engine/math/vector2.h"
#include "engine/render/rect.h"

namespace wakeline {

class GameObject;
class Runtime;
class Slider;

// What the runner's input scripts ask of the interface, answered from the same layout the
// pointer is routed with. Screen pixels, origin bottom left.

// The widget's rect; none when no canvas is above the object.
std::optional<Rect> screenRectOf(const GameObject& object);
// The point to press or drag to for a slider value (clamped to its range).
std::optional<Vector2> sliderScreenPoint(const Slider& slider, float value);
// The widget object a point hits now; null for none.
GameObject* widgetAt(const Runtime& runtime, Vector2 screenPoint);

}  // namespace wakeline
