/*
 * Out-of-line Vector3 operations: normalizing, distance, interpolation, stepping and angles, with
 * one length threshold shared by normalized() and angle().
 */
#include "engine/math/vector3.h"

#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

constexpr float shortestNormalisable = 1e-5f;

}  // namespace

Vector3 Vector3::normalized() const {
    float magnitude = length();
    if (magnitude < shortestNormalisable) {
        return {};
    }
    return *this / magnitude;
}

float Vector3::distance(Vector3 a, Vector3 b) {
    return (b - a).length();
}

Vector3 Vector3::lerp(Vector3 a, Vector3 b, float t) {
    return lerpUnclamped(a, b, math::clamp01(t));
}

Vector3 Vector3::lerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {math::lerpUnclamped(a.x, b.x, t), math::lerpUnclamped(a.y, b.y, t),
            math::lerpUnclamped(a.z, b.z, t)};
}

Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float distanceToTarget = toTarget.length();
    // Returns target itself, so arrival is exact rather than rounded. The zero test covers a
    // negative step with current already at target, where the division below would be by 0.
    if (distanceToTarget <= maxDistanceDelta || distanceToTarget == 0) {
        return target;
    }
    // From (0, 0, 0) towards (10, 0, 0) by 4, the factor is 4 / 10 and the result (4, 0, 0).
    return current + toTarget * (maxDistanceDelta / distanceToTarget);
}

float Vector3::angle(Vector3 from, Vector3 to) {
    if (from.length() < shortestNormalisable || to.length() < shortestNormalisable) {
        return 0.0f;
    }
    // atan2 of |cross| and dot stays accurate near 0 and 180 degrees, where acos of the dot does
    // not.
    double ax = from.x, ay = from.y, az = from.z;
    double bx = to.x, by = to.y, bz = to.z;
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    // Sine and cosine both carry the product of the two lengths, which atan2 cancels, so neither
    // input needs unit length. The root is not negative, which keeps the angle within 0 to 180.
    double sine = std::sqrt(cx * cx + cy * cy + cz * cz);
    double cosine = ax * bx + ay * by + az * bz;
    return static_cast<float>(std::atan2(sine, cosine) * (180.0 / math::piDouble));
}

}  // namespace wakeline
