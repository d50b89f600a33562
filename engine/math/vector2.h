/*
 * A two-float value type with componentwise operators, which the out-of-line normalized() and
 * distance() build on.
 */
#pragma once

#include <cmath>

namespace wakeline {

struct Vector2 {
    float x = 0;
    float y = 0;

    // Takes no square root, so comparing two lengths by their squares is cheaper: (3, 4) gives 25
    // here and 5 from length().
    float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    // (0, 0) when the length is below 1e-5.
    Vector2 normalized() const;

    static float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b);
    // t clamped to [0, 1].
    static Vector2 lerp(Vector2 a, Vector2 b, float t);
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 a) {
    return {-a.x, -a.y};
}
constexpr Vector2 operator*(Vector2 a, float scalar) {
    return {a.x * scalar, a.y * scalar};
}
constexpr Vector2 operator*(float scalar, Vector2 a) {
    return a * scalar;
}
// No check for a zero scalar: the components become infinite or NaN, which is why normalized()
// tests the length first.
constexpr Vector2 operator/(Vector2 a, float scalar) {
    return {a.x / scalar, a.y / scalar};
}
// Exact comparison.
constexpr bool operator==(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
// As the negation of ==, this is true for a vector with a NaN component even against itself.
constexpr bool operator!=(Vector2 a, Vector2 b) {
    return !(a == b);
}

}  // namespace wakeline
