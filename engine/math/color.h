/*
 * A four-channel colour value with named constants, interpolation and channel-by-channel
 * arithmetic.
 */
#pragma once

#include "engine/math/math_functions.h"

namespace wakeline {

// Linear RGBA, each channel nominally 0..1 (not clamped: over-bright values are allowed).
struct Color {
    // A default Color is opaque white, which leaves another colour unchanged when multiplied with
    // it.
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Black with zero alpha, so a lerp from here to white passes through {0.5, 0.5, 0.5, 0.5}
    // halfway.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Every channel, alpha included; t clamped to [0, 1].
    static Color lerp(Color from, Color to, float t) {
        return {math::lerp(from.r, to.r, t), math::lerp(from.g, to.g, t),
                math::lerp(from.b, to.b, t), math::lerp(from.a, to.a, t)};
    }
};

constexpr Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// Alpha is scaled too: opaque red times 0.5 is {0.5, 0, 0, 0.5}.
constexpr Color operator*(Color c, float scalar) {
    return {c.r * scalar, c.g * scalar, c.b * scalar, c.a * scalar};
}
constexpr Color operator*(float scalar, Color c) {
    return c * scalar;
}
// Exact comparison.
constexpr bool operator==(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// A colour with a NaN channel is unequal even to itself.
constexpr bool operator!=(Color a, Color b) {
    return !(a == b);
}

}  // namespace wakeline
