#pragma once

#include <cassert>
#include <cmath>

namespace wakeline {

// Left-handed: x right, y up, z forward.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    // index 0, 1 or 2 for x, y, z.
    float operator[](int index) const {
        assert(index >= 0 && index < 3 && "Vector3 index must be 0, 1 or 2");
        return index == 0 ? x : (index == 1 ? y : z);
    }
    float& operator[](int index) {
        assert(index >= 0 && index < 3 && "Vector3 index must be 0, 1 or 2");
        return index == 0 ? x : (index == 1 ? y : z);
    }

    constexpr Vector3& operator+=(Vector3 other);
    constexpr Vector3& operator-=(Vector3 other);
    constexpr Vector3& operator*=(float scalar);

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
    // The zero vector when the length is below 1e-5.
    Vector3 normalized() const;

    static float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual formula; in this left-handed frame cross(right, up) == forward.
    static Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b);
    // t clamped to [0, 1].
    static Vector3 lerp(Vector3 a, Vector3 b, float t);
    static Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t);
    // current moved straight towards target by at most maxDistanceDelta, never past it.
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Unsigned angle in degrees, in [0, 180]; 0 when either vector is shorter than 1e-5.
    static float angle(Vector3 from, Vector3 to);
    // Componentwise product.
    static constexpr Vector3 scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(Vector3 a, float scalar) {
    return {a.x * scalar, a.y * scalar, a.z * scalar};
}
constexpr Vector3 operator*(float scalar, Vector3 a) {
    return a * scalar;
}
constexpr Vector3 operator/(Vector3 a, float scalar) {
    return {a.x / scalar, a.y / scalar, a.z / scalar};
}
// Exact comparison.
constexpr bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

constexpr Vector3& Vector3::operator+=(Vector3 other) {
    return *this = *this + other;
}
constexpr Vector3& Vector3::operator-=(Vector3 other) {
    return *this = *this - other;
}
constexpr Vector3& Vector3::operator*=(float scalar) {
    return *this = *this * scalar;
}

}  // namespace wakeline
