/*
 * Converts between screen points, fractions and anchors for the four slide directions. Each
 * function picks the axis and flips the fraction for reversed directions, so callers work with
 * fractions that grow with the value.
 */
#include "engine/ui/slide_axis.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace wakeline {

namespace {

bool isVertical(SlideDirection direction) {
    return direction == SlideDirection::bottomToTop || direction == SlideDirection::topToBottom;
}

// Screen y grows upwards, so topToBottom is the reversed vertical direction.
bool isReversed(SlideDirection direction) {
    return direction == SlideDirection::rightToLeft || direction == SlideDirection::topToBottom;
}

}  // namespace

float fractionAlong(const Rect& area, Vector2 point, SlideDirection direction) {
    const float length = isVertical(direction) ? area.height : area.width;
    // An empty area gives 0 in every direction, before any flip.
    if (length <= 0) {
        return 0;
    }
    const float offset = isVertical(direction) ? point.y - area.y : point.x - area.x;
    const float fraction = std::clamp(offset / length, 0.0f, 1.0f);
    return isReversed(direction) ? 1 - fraction : fraction;
}

Vector2 pointAlong(const Rect& area, float fraction, SlideDirection direction) {
    const float along = isReversed(direction) ? 1 - fraction : fraction;
    const Vector2 centre = area.center();
    if (isVertical(direction)) {
        return {centre.x, area.y + area.height * along};
    }
    return {area.x + area.width * along, centre.y};
}

void anchorAlong(RectTransform& rect, float from, float to, SlideDirection direction) {
    // Flipping also swaps the ends, which keeps low below high: 0 to 0.3 reversed becomes 0.7 to
    // 1.
    const float low = isReversed(direction) ? 1 - to : from;
    const float high = isReversed(direction) ? 1 - from : to;
    if (isVertical(direction)) {
        rect.anchorMin.y = low;
        rect.anchorMax.y = high;
    } else {
        rect.anchorMin.x = low;
        rect.anchorMax.x = high;
    }
}

}  // namespace wakeline
