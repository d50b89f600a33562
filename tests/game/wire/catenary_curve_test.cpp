/*
 * Pins down how sampleCatenary turns two anchors, a spacing and a catenary parameter into the
 * points of a hanging wire. The tests cover the number of points, the exact anchors, the shape of
 * the sag, the longer last segment, refused settings and the largest wire. Each checks the
 * returned flag before it relies on the points, which the function delivers through the vector
 * passed in.
 */
#include "game/wire/catenary_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

constexpr float defaultResolution = 0.1f;
// The a in a cosh(x / a): a larger value hangs flatter. The middle sags by roughly length squared
// over 8a, so a wire of length 1 drops about 1 / 80 = 0.0125.
constexpr float defaultCatenary = 10.0f;

struct CountCase {
    std::string name;
    Vector3 start;
    Vector3 end;
    std::size_t points;
};

// For example 0.19 / 0.1 = 1.9 truncates to 1 and gives 2 points, while 0.09 / 0.1 truncates to 0
// and gives 1.
TEST(CatenaryCurve, PointCountIsTheTruncatedDistanceOverResolutionPlusOne) {
    const std::vector<CountCase> cases = {
        {"coincident anchors", {1, 2, 3}, {1, 2, 3}, 1},
        {"closer than the spacing", {0, 0, 0}, {0.09f, 0, 0}, 1},
        {"exactly one spacing", {0, 0, 0}, {0.1f, 0, 0}, 2},
        {"under two spacings", {0, 0, 0}, {0, 0.19f, 0}, 2},
        {"level line of length 1", {0, 0, 0}, {1, 0, 0}, 11},
        {"20 units", {0, 0, 0}, {0, 0, 20}, 201},
    };
    // One vector serves all the cases, so points left over from the previous case would break the
    // count.
    std::vector<Vector3> points;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sampleCatenary(c.start, c.end, defaultResolution, defaultCatenary, points));
        ASSERT_EQ(points.size(), c.points);
        EXPECT_EQ(points.back(), c.end);
        // A single point is the end anchor, not the start: for the 0.09 case it is (0.09, 0, 0).
        if (c.points > 1) {
            EXPECT_EQ(points.front(), c.start);
        }
    }
}

// 0.15 / 0.1 truncates to 1, so there are 2 points, both of them anchors, and no inner point that
// could sag.
TEST(CatenaryCurve, TwoPointsAreTheStraightLineWithoutSag) {
    std::vector<Vector3> points;
    ASSERT_TRUE(
        sampleCatenary({0, 1, 0}, {0.15f, 1, 0}, defaultResolution, defaultCatenary, points));
    EXPECT_EQ(points, (std::vector<Vector3>{{0, 1, 0}, {0.15f, 1, 0}}));
}

TEST(CatenaryCurve, DefaultSagOfALevelLineOfLengthOne) {
    std::vector<Vector3> points;
    ASSERT_TRUE(sampleCatenary({0, 0, 0}, {1, 0, 0}, defaultResolution, defaultCatenary, points));
    // An ASSERT, since the checks below index up to points[9].
    ASSERT_EQ(points.size(), 11u);
    // 10 cosh(0.05) - 10 at the middle, 10 cosh(0.05) - 10 cosh(0.04) one spacing from each end.
    EXPECT_NEAR(points[5].y, -0.0125f, 0.00005f);
    EXPECT_NEAR(points[1].y, -0.0045f, 0.00005f);
    EXPECT_NEAR(points[9].y, -0.0045f, 0.00005f);
    for (std::size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(points[i].x, 0.1f * static_cast<float>(i));
        EXPECT_EQ(points[i].z, 0.0f);
        EXPECT_LT(points[i].y, 0.0f);
        // The curve is symmetric about the middle, so point 1 pairs with point 9 and point 5 with
        // itself.
        EXPECT_NEAR(points[i].y, points[10 - i].y, 1e-6f);
    }
    // Deepest in the middle, rising towards both ends.
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_GT(points[i].y, points[i + 1].y);
    }
}

// The anchors differ by (3, 4, 0), so along is (0.6, 0.8, 0) and 5 / 0.5 + 1 gives 11 points. At i
// = 5 the base is (2.5, 4, 3) and the sag is 2 cosh(1.25) - 2, about 1.78, taken off y alone.
TEST(CatenaryCurve, ASlopedLineKeepsItsSpacingAlongTheSlopeAndSagsStraightDown) {
    const Vector3 start{1, 2, 3};
    const Vector3 end{4, 6, 3};  // 5 units, rising
    const Vector3 along = (end - start).normalized();
    std::vector<Vector3> points;
    ASSERT_TRUE(sampleCatenary(start, end, 0.5f, 2.0f, points));
    ASSERT_EQ(points.size(), 11u);
    for (std::size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        const Vector3 base = start + along * (0.5f * static_cast<float>(i));
        // Compared exactly, as the sag must not touch x or z. Reordering the arithmetic of base
        // could change its last bit and fail this.
        EXPECT_EQ(points[i].x, base.x);
        EXPECT_EQ(points[i].z, base.z);
        // The curve's x runs from -2.5 at the start to 2.5 at the end, with 0 in the middle;
        // subtracting from the value at the start makes the sag zero at both anchors.
        const float expectedSag =
            calculateCatenary(2.0f, -2.5f) - calculateCatenary(2.0f, 0.5f * i - 2.5f);
        EXPECT_FLOAT_EQ(base.y - points[i].y, expectedSag);
        EXPECT_GT(expectedSag, 0.0f);
    }
}

// The remainder of the division goes into the last segment. For 1.05 the count is 11, the inner
// points end at 0.9 and the last segment is 0.15.
TEST(CatenaryCurve, TheLastSegmentIsAtLeastOneAndUnderTwoSpacings) {
    for (float distance : {0.1f, 0.15f, 0.3f, 1.0f, 1.05f, 1.0999f, 7.77f, 20.0f}) {
        SCOPED_TRACE(distance);
        std::vector<Vector3> points;
        ASSERT_TRUE(sampleCatenary({0, 0, 0}, {0, 0, distance}, defaultResolution, defaultCatenary,
                                   points));
        ASSERT_GE(points.size(), 2u);
        // Along z only: the sag moves y, never z.
        const float last = points.back().z - points[points.size() - 2].z;
        // The slack allows for rounding when the last segment is exactly one spacing.
        EXPECT_GE(last, defaultResolution * 0.9999f);
        EXPECT_LT(last, 2 * defaultResolution);
    }
}

struct RefusedCase {
    std::string name;
    Vector3 start;
    Vector3 end;
    float resolution;
    float catenary;
};

// The less obvious cases: -3e38 to 3e38 is 6e38 apart, above the float maximum of about 3.4e38. A
// length of 20 with catenary 0.1 needs cosh(100), about 1e43. A spacing of 1e-6 over length 1
// would take about a million points. A bad catenary is refused even for two points, where no sag
// would be computed.
TEST(CatenaryCurve, SettingsThatGiveNoDrawableWireAreRefusedWithNoPoints) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const std::vector<RefusedCase> cases = {
        {"zero resolution", {0, 0, 0}, {1, 0, 0}, 0.0f, 10.0f},
        {"zero resolution, coincident anchors", {0, 0, 0}, {0, 0, 0}, 0.0f, 10.0f},
        {"negative resolution", {0, 0, 0}, {1, 0, 0}, -0.1f, 10.0f},
        {"negative resolution, coincident anchors", {0, 0, 0}, {0, 0, 0}, -0.1f, 10.0f},
        {"NaN resolution", {0, 0, 0}, {1, 0, 0}, nan, 10.0f},
        {"zero catenary", {0, 0, 0}, {1, 0, 0}, 0.1f, 0.0f},
        {"zero catenary, two points", {0, 0, 0}, {0.15f, 0, 0}, 0.1f, 0.0f},
        {"NaN catenary", {0, 0, 0}, {1, 0, 0}, 0.1f, nan},
        {"NaN anchor", {nan, 0, 0}, {1, 0, 0}, 0.1f, 10.0f},
        {"infinite anchor", {0, 0, 0}, {0, infinity, 0}, 0.1f, 10.0f},
        {"distance beyond float range", {-3e38f, 0, 0}, {3e38f, 0, 0}, 0.1f, 10.0f},
        {"sag beyond float range", {0, 0, 0}, {20, 0, 0}, 0.1f, 0.1f},
        {"spacing tiny against the distance", {0, 0, 0}, {1, 0, 0}, 1e-6f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a point in it, so the empty check proves that a refusal clears the vector.
        std::vector<Vector3> points{{9, 9, 9}};
        EXPECT_FALSE(sampleCatenary(c.start, c.end, c.resolution, c.catenary, points));
        EXPECT_TRUE(points.empty());
    }
}

TEST(CatenaryCurve, TheLargestAllowedWireIsSampledAndFinite) {
    std::vector<Vector3> points;
    // With a spacing of 0.5 this divides back to maxWirePoints - 1, and the extra point reaches
    // the limit exactly.
    const float distance = static_cast<float>(maxWirePoints - 1) * 0.5f;
    // cosh grows exponentially with half the length over the catenary, so a long wire needs a
    // large catenary to stay finite.
    ASSERT_TRUE(sampleCatenary({0, 0, 0}, {distance, 0, 0}, 0.5f, 10000.0f, points));
    EXPECT_EQ(points.size(), maxWirePoints);
    for (const Vector3& point : points) {
        ASSERT_TRUE(std::isfinite(point.y));
    }
}

}  // namespace
}  // namespace wakeline
