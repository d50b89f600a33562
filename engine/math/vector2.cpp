/*
 * Out-of-line Vector2 operations built on the header's inline arithmetic and length().
 */
#include "engine/math/vector2.h"

#include "engine/math/math_functions.h"

namespace wakeline {

Vector2 Vector2::normalized() const {
    float magnitude = length();
    // Guards the division below: a zero vector would otherwise give 0 / 0, a NaN.
    if (magnitude < 1e-5f) {
        return {};
    }
    return *this / magnitude;
}

float Vector2::distance(Vector2 a, Vector2 b) {
    return (b - a).length();
}

Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) {
    return {math::lerp(a.x, b.x, t), math::lerp(a.y, b.y, t)};
}

}  // namespace wakeline
