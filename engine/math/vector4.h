/*
 * A four-float value whose operators treat w like the other components, so point minus point gives
 * a direction (1 - 1 = 0) and point plus direction stays a point (1 + 0 = 1).
 */
#pragma once

#include "engine/math/vector3.h"

namespace wakeline {

// Homogeneous coordinates: w = 1 for points, w = 0 for directions.
struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    static constexpr Vector4 point(Vector3 v) { return {v.x, v.y, v.z, 1}; }
    static constexpr Vector4 direction(Vector3 v) { return {v.x, v.y, v.z, 0}; }
    // Drops w without dividing by it: a point scaled by 2 has w = 2, and this returns its doubled
    // x, y and z.
    constexpr Vector3 xyz() const { return {x, y, z}; }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vector4 operator*(Vector4 a, float scalar) {
    return {a.x * scalar, a.y * scalar, a.z * scalar, a.w * scalar};
}
constexpr Vector4 operator*(float scalar, Vector4 a) {
    return a * scalar;
}
// Exact comparison.
constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Vector4 a, Vector4 b) {
    return !(a == b);
}

}  // namespace wakeline
