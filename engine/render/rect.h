#pragma once

#include "engine/math/vector2.h"

namespace wakeline {

// An axis-aligned rectangle: x, y of its lower-left corner, width and height (pixels or units,
// as the user says).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Edges included on the low side, excluded on the high side, so neighbouring rects do not
    // both hold a point on their shared edge.
    bool contains(Vector2 point) const {
        return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace wakeline
