#pragma once

#include "engine/math/vector2.h"
#include "engine/render/rect.h"

namespace wakeline {

class RectTransform;

// The way a value control's handle moves as its value grows.
enum class SlideDirection { leftToRight, rightToLeft, bottomToTop, topToBottom };

// Where point lies along the area in that direction: 0 at the start, 1 at the end, clamped.
float fractionAlong(const Rect& area, Vector2 point, SlideDirection direction);
// The point at a fraction along the area, on its middle line across the direction.
Vector2 pointAlong(const Rect& area, float fraction, SlideDirection direction);
// Anchors the rect to span fractions [from, to] of its parent along the direction (fill bars,
// handles), keeping the other axis as it is.
void anchorAlong(RectTransform& rect, float from, float to, SlideDirection direction);

}  // namespace wakeline
