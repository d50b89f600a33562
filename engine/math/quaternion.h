#pragma once

#include "engine/math/vector3.h"

namespace wakeline {

// A rotation as a unit quaternion (x, y, z vector part, w scalar part). Angles are in degrees;
// a positive angle about an axis turns clockwise when looking along the axis (left-handed frame),
// so +90 degrees about up takes forward (0, 0, 1) to right (1, 0, 0).
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Applied z (about forward) first, then x (about right), then y (about up):
    // fromEuler(x, y, z) == angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    static Quaternion fromEuler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion fromEuler(Vector3 degrees);
    // The angles that fromEuler turns back into this rotation, each in [0, 360). At x = +-90
    // (gimbal lock) z is 0 and y carries the whole turn about the vertical.
    Vector3 eulerAngles() const;

    // Identity for an axis shorter than 1e-5; the axis need not be unit length.
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // The rotation whose +z points along forward and whose +y is as close to up as possible.
    // Identity for a zero forward. When forward is parallel to up (or up is zero) there is no
    // single answer; the result is then the shortest arc from +z to forward.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The shortest arc taking the direction of from to the direction of to. Opposite directions
    // give a 180 degree turn about an axis perpendicular to from; a zero vector gives identity.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);

    // Normalised linear interpolation the shorter way round, t clamped to [0, 1].
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion lerpUnclamped(Quaternion a, Quaternion b, float t);
    // Spherical interpolation (constant angular speed) the shorter way round, t clamped to [0, 1].
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    // What slerp(a, b, t) works out from a and b alone, for two rotations interpolated between
    // again and again (the keys of an animation track): slerp(arc(a, b), t) == slerp(a, b, t).
    struct Arc;
    static Arc arc(Quaternion a, Quaternion b);
    static Quaternion slerp(const Arc& arc, float t);

    // Angle in degrees, in [0, 180], of the turn that takes rotation a to rotation b.
    static float angle(Quaternion a, Quaternion b);
    static float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // True when a and b are the same rotation to within toleranceDegrees (q and -q are equal).
    static bool approximatelyEqual(Quaternion a, Quaternion b, float toleranceDegrees);

    // The inverse rotation; identity for a zero quaternion.
    Quaternion inverse() const;
    // Identity when the length is below 1e-12.
    Quaternion normalized() const;

    // Composition: (a * b) * v == a * (b * v), b applied first.
    constexpr Quaternion operator*(Quaternion b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // v rotated; assumes a unit quaternion.
    constexpr Vector3 operator*(Vector3 v) const {
        // v + 2w(u x v) + 2u x (u x v), with u the vector part: fewer products than q v q*.
        Vector3 u{x, y, z};
        Vector3 t =
            2.0f * Vector3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        return v + w * t +
               Vector3{u.y * t.z - u.z * t.y, u.z * t.x - u.x * t.z, u.x * t.y - u.y * t.x};
    }
};

struct Quaternion::Arc {
    Quaternion from;
    Quaternion to;        // b, or -b for the shorter way round
    bool straight;        // so nearly the same rotation that the arc is taken as a line
    double angleRadians;  // of the arc, when not straight
    double sine;          // of that angle
};

// Exact, component by component: q and -q (the same rotation) compare unequal.
constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

}  // namespace wakeline
