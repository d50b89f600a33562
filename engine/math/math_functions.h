#pragma once

namespace wakeline::math {

inline constexpr float pi = 3.14159265358979323846f;
// For the conversions done in double inside the math sources.
inline constexpr double piDouble = 3.14159265358979323846;

constexpr float degreesToRadians(float degrees) {
    return degrees * (pi / 180.0f);
}
constexpr float radiansToDegrees(float radians) {
    return radians * (180.0f / pi);
}

namespace detail {

template <typename Number>
constexpr Number clamp(Number value, Number min, Number max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

}  // namespace detail

// With min > max the result is min.
constexpr float clamp(float value, float min, float max) {
    return detail::clamp(value, min, max);
}
constexpr int clamp(int value, int min, int max) {
    return detail::clamp(value, min, max);
}
constexpr float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}

// Exact at both ends (t = 0 gives a, t = 1 gives b), monotonic in t, and a == b gives a for every
// t. Written out here rather than std::lerp so every standard library gives the same bits.
float lerpUnclamped(float a, float b, float t);
// t clamped to [0, 1].
float lerp(float a, float b, float t);
// Where value lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);

// current moved towards target by at most maxDelta, never past it. A negative maxDelta moves away.
float moveTowards(float current, float target, float maxDelta);

// Saturate at the int range; NaN gives 0.
int ceilToInt(float value);
int floorToInt(float value);
// Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
int roundToInt(float value);

// Equal within 1e-6 relative to the larger magnitude, and within 1e-6 absolute near zero.
bool approximately(float a, float b);

// t wrapped into [0, length); length must be positive.
float repeat(float t, float length);

// -1, 0 or 1.
constexpr float sign(float value) {
    if (value > 0.0f) {
        return 1.0f;
    }
    if (value < 0.0f) {
        return -1.0f;
    }
    return 0.0f;
}

}  // namespace wakeline::math
