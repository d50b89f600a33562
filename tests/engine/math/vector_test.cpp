/*
 * Checks the vector types' arithmetic, products, lengths, interpolation and stepping against
 * results worked out by hand. Many cases use small whole numbers or halves, which floats hold
 * without rounding, so exact equality is fair there; results that go through a square root or an
 * angle mostly get a tolerance. The edge cases fix what callers may rely on: vectors too short to
 * have a direction, interpolation factors outside 0 to 1, and steps that would pass their target.
 */
#include <gtest/gtest.h>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

using testing::isNear;

TEST(Vector3, ArithmeticAndIndexing) {
    Vector3 a{1, 2, 3};
    Vector3 b{4, -5, 6};
    EXPECT_EQ(a + b, (Vector3{5, -3, 9}));
    EXPECT_EQ(a - b, (Vector3{-3, 7, -3}));
    EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
    EXPECT_EQ(a * 2, (Vector3{2, 4, 6}));
    EXPECT_EQ(2 * a, a * 2);
    EXPECT_EQ(b / 2, (Vector3{2, -2.5f, 3}));
    EXPECT_EQ(Vector3::scale(a, b), (Vector3{4, -10, 18}));
    // Traced through: (1, 2, 3) becomes (5, -3, 9), then (4, -4, 8), then (8, -8, 16). The
    // comparison with a below also shows that a kept its own values.
    Vector3 c = a;
    c += b;
    c -= Vector3{1, 1, 1};
    c *= 2;
    EXPECT_EQ(c, (Vector3{8, -8, 16}));
    EXPECT_NE(c, a);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 3);
    EXPECT_FLOAT_EQ(Vector3::dot(a, b), 12);
    // 9 + 16 + 144 = 169, whose root is 13; the distance below has differences 3, 4 and 0.
    EXPECT_FLOAT_EQ((Vector3{3, 4, 12}).length(), 13);
    EXPECT_FLOAT_EQ(Vector3::distance(a, Vector3{4, 6, 3}), 5);
}

// The three cyclic pairs each give the next axis, and swapping the operands of the first flips the
// sign. Code that builds a basis from cross products depends on this order.
TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::right()), Vector3::back());
}

TEST(Vector3, NormalizedGivesUnitLengthOrZeroWhenTooShort) {
    EXPECT_TRUE(isNear((Vector3{0, 3, 4}).normalized(), Vector3{0, 0.6f, 0.8f}, 1e-6f));
    EXPECT_FLOAT_EQ((Vector3{1e-4f, 0, 0}).normalized().length(), 1);
    // The cut-off for a usable direction lies between this length and the 1e-4 above. Below it the
    // result is exactly zero, so callers get neither NaN nor a direction made of rounding noise.
    EXPECT_EQ((Vector3{9e-6f, 0, 0}).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
}

TEST(Vector3, AngleIsInDegreesAccurateAtTheExtremesAndZeroForZeroVectors) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // The 1e-4 cases rule out a plain acos of the dot product: cos(1e-4) differs from 1 by 5e-9,
    // less than a float can show near 1, so the angle would come out as 0. The expected value is
    // 1e-4 radians times 57.29578. A zero vector has no angle, and 0 is the agreed answer.
    for (Case c : {Case{Vector3::right(), Vector3::up(), 90}, Case{{1, 0, 0}, {-3, 0, 0}, 180},
                   Case{{2, 2, 0}, {1, 1, 0}, 0}, Case{{1, 0, 0}, {1, 1, 0}, 45},
                   Case{{1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f},
                   Case{{1, 0, 0}, {-1, 1e-4f, 0}, 179.99427f},
                   Case{Vector3::zero(), Vector3::up(), 0}, Case{{1, 0, 0}, {1e-6f, 0, 0}, 0}}) {
        // Floats near 180 are about 1.5e-5 apart, so this allows roughly two steps there.
        EXPECT_NEAR(Vector3::angle(c.from, c.to), c.degrees, 3e-5f)
            << ::testing::PrintToString(c.from) << " to " << ::testing::PrintToString(c.to);
    }
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
    Vector3 a{0, 10, -2};
    Vector3 b{4, 20, 2};
    EXPECT_EQ(Vector3::lerp(a, b, 0.5f), (Vector3{2, 15, 0}));
    // Factors below 0 and above 1 return the ends themselves, bit for bit.
    EXPECT_EQ(Vector3::lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::lerp(a, b, 3), b);
    // a + 2 * (b - a) = (0 + 8, 10 + 20, -2 + 8).
    EXPECT_EQ(Vector3::lerpUnclamped(a, b, 2), (Vector3{8, 30, 6}));
    EXPECT_EQ(Vector3::lerpUnclamped(a, b, -1), (Vector3{-4, 0, -6}));
}

TEST(Vector3, MoveTowardsStepsStraightByAtMostTheDeltaAndNeverOvershoots) {
    struct Case {
        Vector3 current, target;
        float maxDistanceDelta;
    };
    // The distance of 5 is tried with a delta below, equal to and above it. The case with equal
    // points has distance 0, where dividing by the distance would give NaN; the last two mix a
    // tiny gap and large coordinates.
    for (Case c : {Case{{0, 0, 0}, {3, 4, 0}, 1}, Case{{0, 0, 0}, {3, 4, 0}, 5},
                   Case{{0, 0, 0}, {3, 4, 0}, 100}, Case{{1, 1, 1}, {1, 1, 1}, 1},
                   Case{{0.1f, -7.3f, 2.9f}, {0.1f + 1e-6f, -7.3f, 2.9f}, 1e-7f},
                   Case{{1e4f, 1e4f, 1e4f}, {-1e4f, 3, 0.5f}, 0.25f}}) {
        Vector3 moved = Vector3::moveTowards(c.current, c.target, c.maxDistanceDelta);
        float distance = Vector3::distance(c.current, c.target);
        if (distance <= c.maxDistanceDelta) {
            // Equality has to be exact, so that callers can test for arrival with ==.
            EXPECT_EQ(moved, c.target);
        } else {
            float step = Vector3::distance(c.current, moved);
            // The tolerance is relative plus a small absolute part, as a very short step is
            // dominated by the rounding of the coordinates.
            EXPECT_NEAR(step, c.maxDistanceDelta, 1e-3f * c.maxDistanceDelta + 1e-6f);
            // On the segment: the target is still ahead, not behind.
            EXPECT_GE(Vector3::dot(c.target - moved, c.target - c.current), 0);
            EXPECT_LE(Vector3::distance(moved, c.target), distance);
        }
    }
    // Stepping repeatedly arrives exactly and stays there.
    Vector3 position{0, 0, 0};
    // Seven steps of 0.7 cover 4.9 of the distance of 5, the eighth arrives, and the last two must
    // leave the position alone.
    for (int step = 0; step < 10; ++step) {
        position = Vector3::moveTowards(position, Vector3{3, 4, 0}, 0.7f);
    }
    EXPECT_EQ(position, (Vector3{3, 4, 0}));
}

TEST(Vector2, ArithmeticLengthAndLerp) {
    Vector2 a{3, 4};
    EXPECT_EQ(a + (Vector2{1, 1}), (Vector2{4, 5}));
    EXPECT_EQ(a - (Vector2{1, 1}), (Vector2{2, 3}));
    EXPECT_EQ(-a, (Vector2{-3, -4}));
    EXPECT_EQ(a * 2, (Vector2{6, 8}));
    EXPECT_EQ(a / 2, (Vector2{1.5f, 2}));
    EXPECT_NE(a, (Vector2{3, 5}));
    EXPECT_FLOAT_EQ(a.length(), 5);
    EXPECT_FLOAT_EQ(a.lengthSquared(), 25);
    EXPECT_EQ(a.normalized(), (Vector2{0.6f, 0.8f}));
    // Too short to have a direction, so zero as for Vector3.
    EXPECT_EQ((Vector2{1e-6f, 0}).normalized(), (Vector2{0, 0}));
    EXPECT_FLOAT_EQ(Vector2::dot(a, Vector2{-4, 3}), 0);
    EXPECT_FLOAT_EQ(Vector2::distance(a, Vector2{0, 0}), 5);
    EXPECT_EQ(Vector2::lerp(Vector2{0, 0}, a, 0.5f), (Vector2{1.5f, 2}));
    EXPECT_EQ(Vector2::lerp(Vector2{0, 0}, a, 7), a);
    EXPECT_EQ(Vector2::lerp(Vector2{0, 0}, a, -7), (Vector2{0, 0}));
}

TEST(Vector4, ArithmeticAndConversions) {
    Vector4 a{1, 2, 3, 4};
    EXPECT_EQ(a + a, a * 2);
    EXPECT_EQ(a - a, Vector4{});
    EXPECT_EQ(2 * a, (Vector4{2, 4, 6, 8}));
    EXPECT_EQ(-a, (Vector4{-1, -2, -3, -4}));
    // With w = 1 a matrix's translation moves the vector; with w = 0, as for the direction below,
    // it does not.
    EXPECT_EQ(Vector4::point(Vector3{1, 2, 3}), (Vector4{1, 2, 3, 1}));
    EXPECT_EQ(Vector4::direction(Vector3{1, 2, 3}), (Vector4{1, 2, 3, 0}));
    EXPECT_EQ(a.xyz(), (Vector3{1, 2, 3}));
}

}  // namespace
}  // namespace wakeline
