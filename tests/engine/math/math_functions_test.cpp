/*
 * Checks the scalar math helpers against small tables of inputs and expected results. Each table
 * mixes ordinary values with the ones where a simple formula goes wrong: swapped or equal bounds,
 * rounding at the ends of a range, halves, values too large for an int and NaN. Exact comparison
 * is used where the result must be exact, a tolerance where rounding is acceptable.
 */
#include "engine/math/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace wakeline::math {
namespace {

TEST(MathFunctions, ClampKeepsValuesInsideAndMinWinsWhenBoundsAreSwapped) {
    struct Case {
        float value, min, max, expected;
    };
    // In the last case the bounds are swapped, 2 and 1, and the result is 2, the value passed as
    // min.
    for (Case c : {Case{0.5f, 0, 1, 0.5f}, Case{-3, 0, 1, 0}, Case{7, 0, 1, 1}, Case{1, 1, 1, 1},
                   Case{0.5f, 2, 1, 2}}) {
        EXPECT_EQ(clamp(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
    }
    EXPECT_EQ(clamp(-4, -2, 2), -2);
    EXPECT_EQ(clamp(9, -2, 2), 2);
    EXPECT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
}

TEST(MathFunctions, LerpClampsTAndLerpUnclampedExtrapolates) {
    struct Case {
        float a, b, t, clamped, unclamped;
    };
    // With t = 2 from 0 to 10, lerp stops at 10 while lerpUnclamped goes on to 20.
    for (Case c : {Case{0, 10, 0.25f, 2.5f, 2.5f}, Case{0, 10, -1, 0, -10}, Case{0, 10, 2, 10, 20},
                   Case{10, 0, 0.25f, 7.5f, 7.5f}, Case{-4, 4, 0.5f, 0, 0}}) {
        EXPECT_FLOAT_EQ(lerp(c.a, c.b, c.t), c.clamped) << c.a << " to " << c.b << " at " << c.t;
        EXPECT_FLOAT_EQ(lerpUnclamped(c.a, c.b, c.t), c.unclamped)
            << c.a << " to " << c.b << " at " << c.t;
    }
}

TEST(MathFunctions, LerpIsExactAtBothEndsAndForEqualEnds) {
    // Pairs where a + (b - a) rounds to something other than b.
    struct Case {
        float a, b;
    };
    for (Case c : {Case{0.1f, 0.7f}, Case{1e-8f, 3.3f}, Case{-0.3f, 1e7f}, Case{123.456f, 0.001f},
                   Case{294.49346923828125f, 0.47377100586891174f},
                   Case{832.2450561523438f, 223.19656372070312f}}) {
        // These compare exactly, not within a tolerance: an animation that ends at t = 1 must land
        // on b itself, not on a neighboring float.
        EXPECT_EQ(lerp(c.a, c.b, 0), c.a);
        EXPECT_EQ(lerp(c.a, c.b, 1), c.b);
        EXPECT_EQ(lerpUnclamped(c.a, c.a, 0.37f), c.a);
    }
}

TEST(MathFunctions, InverseLerpIsClampedAndZeroForEqualEnds) {
    EXPECT_FLOAT_EQ(inverseLerp(2, 4, 3), 0.5f);
    // A descending range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(inverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_EQ(inverseLerp(2, 4, 10), 1.0f);
    EXPECT_EQ(inverseLerp(2, 4, -10), 0.0f);
    // Equal ends would divide 0 by 0, so the result is defined as 0 and not NaN.
    EXPECT_EQ(inverseLerp(3, 3, 3), 0.0f);
}

TEST(MathFunctions, MoveTowardsStepsByAtMostMaxDeltaAndNeverOvershoots) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // From 179.9 a step of 0.5 would pass 180, so it stops at 180. A negative step moves away from
    // the target: 0 towards 10 by -2 gives -2.
    for (Case c : {Case{0, 10, 3, 3}, Case{0, 10, 10, 10}, Case{0, 10, 25, 10}, Case{10, 0, 4, 6},
                   Case{179.9f, 180, 0.5f, 180}, Case{181.2f, 180, 0.5f, 180.7f}, Case{5, 5, 1, 5},
                   Case{0, 10, -2, -2}}) {
        EXPECT_FLOAT_EQ(moveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " towards " << c.target << " by " << c.maxDelta;
    }
}

TEST(MathFunctions, CeilFloorAndRoundToIntHandleNegativesHalvesAndOutOfRange) {
    struct Case {
        float value;
        int ceil, floor, round;
    };
    constexpr int maxInt = std::numeric_limits<int>::max();
    constexpr int minInt = std::numeric_limits<int>::min();
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond the int range
    // stop at its limits and NaN gives 0; a bare cast of these would be undefined behavior.
    for (Case c : {Case{1.2f, 2, 1, 1}, Case{-1.2f, -1, -2, -1}, Case{-1.5f, -1, -2, -2},
                   Case{2.5f, 3, 2, 3}, Case{-2.5f, -2, -3, -3}, Case{-0.0001f, 0, -1, 0},
                   Case{0.0001f, 1, 0, 0}, Case{3, 3, 3, 3}, Case{-3, -3, -3, -3},
                   Case{1e20f, maxInt, maxInt, maxInt}, Case{-1e20f, minInt, minInt, minInt},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}}) {
        EXPECT_EQ(ceilToInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(floorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(roundToInt(c.value), c.round) << c.value;
    }
}

TEST(MathFunctions, ApproximatelyIsRelativeForLargeValuesAndAbsoluteNearZero) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The permitted gap grows with the values: at a million 0.5 still passes and 4 does not, while
    // at 1 a gap of 0.00001 already fails. Next to 0 a relative test alone would reject 1e-7.
    for (Case c : {Case{1, 1, true}, Case{1, 1.0000005f, true}, Case{1, 1.00001f, false},
                   Case{1e6f, 1e6f + 0.5f, true}, Case{1e6f, 1e6f + 4, false}, Case{0, 1e-7f, true},
                   Case{0, 1e-5f, false}, Case{-2, 2, false}}) {
        EXPECT_EQ(approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
    }
}

TEST(MathFunctions, RepeatWrapsIntoHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // For -1e-7 the sum with 360 rounds to 360 itself in float, which lies outside the half-open
    // range; the result has to be 0.
    for (Case c : {Case{370, 360, 10}, Case{-10, 360, 350}, Case{360, 360, 0}, Case{-720, 360, 0},
                   Case{2.5f, 1, 0.5f}, Case{-1e-7f, 360, 0}}) {
        float wrapped = repeat(c.t, c.length);
        EXPECT_NEAR(wrapped, c.expected, 1e-4f) << c.t << " wrapped by " << c.length;
        EXPECT_GE(wrapped, 0.0f);
        EXPECT_LT(wrapped, c.length);
    }
}

TEST(MathFunctions, SignAndAngleConversions) {
    EXPECT_EQ(sign(-3), -1.0f);
    EXPECT_EQ(sign(0), 0.0f);
    EXPECT_EQ(sign(0.001f), 1.0f);
    EXPECT_FLOAT_EQ(degreesToRadians(180), pi);
    EXPECT_FLOAT_EQ(radiansToDegrees(pi / 2), 90);
}

}  // namespace
}  // namespace wakeline::math
