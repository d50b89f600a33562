#include "engine/math/math_functions.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace wakeline::math {

namespace {

// Float to int without the undefined behaviour of an out-of-range conversion.
int saturatingToInt(float whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    // 2^31 is exactly representable; every float below it converts safely.
    constexpr float limit = 2147483648.0f;
    if (whole >= limit) {
        return std::numeric_limits<int>::max();
    }
    if (whole < -limit) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(whole);
}

}  // namespace

float lerpUnclamped(float a, float b, float t) {
    // Ends of opposite signs: the weighted sum cannot overflow and is exact at both ends.
    if ((a <= 0 && b >= 0) || (a >= 0 && b <= 0)) {
        return t * b + (1 - t) * a;
    }
    if (t == 1) {
        return b;
    }
    // Separate statements keep compilers from fusing the multiply and add, which would change the
    // rounding on some targets.
    float difference = b - a;
    float offset = t * difference;
    float result = a + offset;
    // Rounding may step past b; keep the result monotonic in t.
    if ((t > 1) == (b > a)) {
        return b > result ? b : result;
    }
    return b < result ? b : result;
}

float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

float inverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return clamp01((value - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + sign(target - current) * maxDelta;
}

int ceilToInt(float value) {
    return saturatingToInt(std::ceil(value));
}
int floorToInt(float value) {
    return saturatingToInt(std::floor(value));
}
int roundToInt(float value) {
    return saturatingToInt(std::round(value));
}

bool approximately(float a, float b) {
    float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= 1e-6f * scale;
}

float repeat(float t, float length) {
    assert(length > 0 && "repeat needs a positive length");
    float wrapped = std::fmod(t, length);
    if (wrapped < 0) {
        wrapped += length;
    }
    // A tiny negative t wraps to length itself after rounding; that is the same place as 0.
    return wrapped >= length ? 0.0f : wrapped;
}

}  // namespace wakeline::math
