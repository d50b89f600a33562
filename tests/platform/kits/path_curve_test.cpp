/*
 * Checks a curve laid through control points and read by distance along it: its length, the point
 * and direction at a distance, and two further ways of reading it, a walk and a heading. The
 * fixture supplies a scene with one curve object; a test sets the control points and then queries.
 * The geometric tests compare with lines and circles whose answers can be worked out by hand,
 * within a tolerance. The walk and heading tests take the single queries as their reference and
 * ask for exact equality, so they show agreement, and rely on the geometric tests for correctness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/math_functions.h"
#include "platform/path_curve.h"

namespace wakeline {
namespace {

// GoogleTest builds a new fixture for each test, so no curve state carries over from one test to
// the next. The members are initialised in declaration order and each uses the one before it, so
// runtime, scene and curve must stay in this order.
class PathCurveTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    PathCurve& curve = scene.createObject("Course").addComponent<PathCurve>();

    // Starts on +Z and turns towards +X: with radius 10 and 8 points, index 2 has the angle pi/2
    // and gives (10, 0, 0). The first point is not repeated at the end, so the curve has to be
    // closed to make a full circle.
    std::vector<Vector3> circle(float radius, int points) {
        std::vector<Vector3> result;
        for (int index = 0; index < points; ++index) {
            const float angle =
                2 * math::pi * static_cast<float>(index) / static_cast<float>(points);
            result.push_back({radius * std::sin(angle), 0, radius * std::cos(angle)});
        }
        return result;
    }
};

// The tolerance holds for each axis by itself, not for the distance between the two points.
void expectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PathCurveTest, StraightPointsGiveTheStraightLineAtEveryDistance) {
    // The spacing is uneven, 4 and then 6, so a curve that gave each piece an equal share of the
    // distance would fail: it would reach the middle point at 5 instead of 4.
    curve.setControlPoints({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}});
    EXPECT_NEAR(curve.length(), 10, 1e-3);
    for (float distance : {0.0f, 2.5f, 4.0f, 7.0f, 10.0f}) {
        expectNear(curve.pointAtDistance(distance), {0, 0, distance}, 1e-3f);
        expectNear(curve.directionAtDistance(distance), {0, 0, 1}, 1e-4f);
    }
}

TEST_F(PathCurveTest, DistancesOutsideTheCurveStopAtItsEnds) {
    curve.setControlPoints({{0, 0, 0}, {5, 0, 0}});
    expectNear(curve.pointAtDistance(-3), {0, 0, 0}, 1e-4f);
    expectNear(curve.pointAtDistance(100), {5, 0, 0}, 1e-4f);
    // A NaN compares false with everything, so it does not count as below the start or beyond the
    // end; the start is the answer expected for it.
    expectNear(curve.pointAtDistance(std::nanf("")), {0, 0, 0}, 1e-4f);
}

TEST_F(PathCurveTest, PassesThroughEveryControlPoint) {
    curve.setControlPoints({{0, 0, 0}, {3, 0, 8}, {-4, 1, 15}, {2, 0, 24}, {0, 0, 30}});
    // Walk the curve finely; every control point must be met within the walk's step.
    for (Vector3 point : curve.controlPoints()) {
        float closest = 1e9f;
        for (float distance = 0; distance <= curve.length(); distance += 0.02f) {
            closest = std::min(closest, Vector3::distance(curve.pointAtDistance(distance), point));
        }
        // Samples lie 0.02 apart along the curve, so a point between two of them is at most 0.01
        // from the nearer one. The last control point can be almost a whole step beyond the final
        // sample, which is why the bound is the full step.
        EXPECT_LT(closest, 0.02f) << point.x << " " << point.z;
    }
}

TEST_F(PathCurveTest, ArcLengthMatchesACircleAndEqualStepsAreEqualArcs) {
    const float radius = 20;
    curve.setControlPoints(circle(radius, 16));
    curve.setClosed(true);
    const float circumference = 2 * math::pi * radius;
    // The circumference is about 125.66, so the tolerance is about 0.25. Straight lines between
    // the 16 points would add up to only about 124.86 and fail, so the curve really has to bulge
    // between its points.
    EXPECT_NEAR(curve.length(), circumference, circumference * 0.002f);
    // Arc-length parametrised: the angle swept grows in step with the distance.
    for (float distance = 0; distance < curve.length(); distance += curve.length() / 10) {
        const Vector3 point = curve.pointAtDistance(distance);
        EXPECT_NEAR(point.length(), radius, radius * 0.002f);
        // Taking x before z measures the angle from +Z towards +X, the way circle() lays its
        // points. atan2 answers between -pi and pi, so the second half of the lap comes out
        // negative and is folded up: three quarters round, -pi/2 becomes 3pi/2.
        const float angle = math::repeat(std::atan2(point.x, point.z), 2 * math::pi);
        EXPECT_NEAR(angle * radius, distance, 0.05f) << distance;
    }
}

TEST_F(PathCurveTest, AClosedCurveWrapsAndIsSmoothAtItsSeam) {
    curve.setControlPoints(circle(10, 8));
    curve.setClosed(true);
    const float length = curve.length();
    // On a closed curve a distance beyond either end carries on round the lap, where an open curve
    // would hold it at the end.
    expectNear(curve.pointAtDistance(length + 3), curve.pointAtDistance(3), 1e-3f);
    expectNear(curve.pointAtDistance(-2), curve.pointAtDistance(length - 2), 1e-3f);
    // The seam at the first point: directions on both sides agree.
    const Vector3 before = curve.directionAtDistance(length - 0.01f);
    const Vector3 after = curve.directionAtDistance(0.01f);
    EXPECT_GT(Vector3::dot(before, after), 0.999f);
    // The first point is (0, 0, 10) and the points run on towards +X, so the tangent there is +X.
    expectNear(curve.directionAtDistance(0), {1, 0, 0}, 1e-2f);
}

TEST_F(PathCurveTest, DegenerateCurvesHaveNoLengthAndStayPut) {
    struct Case {
        std::vector<Vector3> points;
        Vector3 at;
    };
    // No points, one point, and three in the same place: none leaves any distance to travel.
    // Without points the answer is the object's own origin.
    for (const Case& test : {Case{{}, {0, 0, 0}}, Case{{{1, 2, 3}}, {1, 2, 3}},
                             Case{{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {1, 2, 3}}}) {
        curve.setControlPoints(test.points);
        EXPECT_EQ(curve.length(), 0);
        expectNear(curve.pointAtDistance(5), test.at, 1e-6f);
        // There is no travel to take a direction from, so +Z is expected; normalising a zero
        // difference would give NaN instead.
        expectNear(curve.directionAtDistance(5), {0, 0, 1}, 1e-6f);
    }
}

TEST_F(PathCurveTest, RepeatedPointsAreSkipped) {
    curve.setControlPoints({{0, 0, 0}, {0, 0, 0}, {0, 0, 6}, {0, 0, 6}});
    EXPECT_NEAR(curve.length(), 6, 1e-3);
}

// The table is kept between queries: every change made between two queries must still show in
// the second one.
TEST_F(PathCurveTest, AChangeBetweenTwoQueriesIsSeenByTheSecond) {
    struct Case {
        const char* change;
        std::function<void(PathCurve&)> apply;
        float length;
        float at;  // the distance the expected point is read at
        Vector3 point;
    };
    // The closed case runs from 0 to 10 and back, 20 in all, so distance 15 is 5 into the way
    // back, at z = 5. With the points taken away, any distance reads the origin.
    const std::vector<Case> cases{
        {"a point moved",
         [](PathCurve& c) {
             c.setControlPoint(1, {0, 0, 4});
         },
         4,
         4,
         {0, 0, 4}},
        {"the last point moved sideways",
         [](PathCurve& c) {
             c.setControlPoint(1, {8, 0, 0});
         },
         8,
         8,
         {8, 0, 0}},
        {"a point added",
         [](PathCurve& c) {
             c.setControlPoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 15}});
         },
         15,
         15,
         {0, 0, 15}},
        {"the points taken away", [](PathCurve& c) { c.setControlPoints({}); }, 0, 5, {0, 0, 0}},
        {"closed", [](PathCurve& c) { c.setClosed(true); }, 20, 15, {0, 0, 5}},
    };
    for (const Case& test : cases) {
        // The cases share one curve and the last one closes it, so both the closed flag and the
        // points are put back before each case.
        curve.setClosed(false);
        curve.setControlPoints({{0, 0, 0}, {0, 0, 10}});
        // This query and the next also make the curve build its table before the change. Without
        // them there would be nothing out of date for the later queries to trip over.
        ASSERT_NEAR(curve.length(), 10, 1e-3) << test.change;
        expectNear(curve.pointAtDistance(5), {0, 0, 5}, 1e-3f);
        test.apply(curve);
        EXPECT_NEAR(curve.length(), test.length, 1e-3) << test.change;
        expectNear(curve.pointAtDistance(test.at), test.point, 1e-3f);
    }
}

// A walk remembers where it is in the table; whatever order it is asked in, it must answer as a
// single query does, to the bit.
TEST_F(PathCurveTest, AWalkAnswersAsSingleQueriesDoInAnyOrder) {
    struct Case {
        const char* walk;
        bool closed;
        std::vector<float> distances;
    };
    // Half steps stride over table entries; tenth steps often stay between the same two.
    std::vector<float> halfSteps;
    // The straight lines between the five points used below add up to about 35.7, so the range
    // from -3 to 70 runs from before the start to well past the open end.
    for (float distance = -3; distance <= 70; distance += 0.5f) {
        halfSteps.push_back(distance);
    }
    std::vector<float> tenthSteps;
    for (float distance = 0; distance <= 10; distance += 0.1f) {
        tenthSteps.push_back(distance);
    }
    const std::vector<Case> cases{
        {"on by half steps past both ends", false, halfSteps},
        {"on by tenth steps", false, tenthSteps},
        {"on by long strides", false, {0.1f, 9, 21, 40, 40, 40.5f, 60}},
        {"back and forth", false, {30, 29.9f, 31, 5, 50, 0, 0, 12}},
        {"round a closed curve and over its seam", true, {50, 58, 66, 3, 11, -4, 120}},
        {"distances that are no numbers", false, {10, std::nanf(""), 20, INFINITY, 15}},
    };
    for (const Case& test : cases) {
        curve.setControlPoints({{0, 0, 0}, {3, 0, 8}, {-4, 1, 15}, {2, 0, 24}, {0, 0, 30}});
        curve.setClosed(test.closed);
        // Made after the points and the closed flag are set, and anew for each case, so no
        // remembered place carries over from another curve.
        PathCurve::Walk walk(curve);
        for (float distance : test.distances) {
            const Vector3 expected = curve.pointAtDistance(distance);
            const Vector3 walked = walk.pointAtDistance(distance);
            // Exact comparison also rules out NaN answers, since a NaN is unequal even to itself;
            // the distances that are no numbers must still give a real point.
            EXPECT_EQ(walked.x, expected.x) << test.walk << " at " << distance;
            EXPECT_EQ(walked.y, expected.y) << test.walk << " at " << distance;
            EXPECT_EQ(walked.z, expected.z) << test.walk << " at " << distance;
        }
    }
}

// A heading reads its point between the two the direction is taken from; it must still give
// what the two single queries give, to the bit: at the ends, over a closed curve's seam, off the
// curve, on a curve of no length and on a curve object that is moved and turned.
TEST_F(PathCurveTest, AHeadingIsThePointAndDirectionToTheBit) {
    struct Case {
        const char* curve;
        std::vector<Vector3> points;
        bool closed;
    };
    const std::vector<Case> cases{
        {"open", {{0, 0, 0}, {3, 0, 8}, {-4, 1, 15}, {2, 0, 24}, {0, 0, 30}}, false},
        {"closed", {{0, 0, 0}, {3, 0, 8}, {-4, 1, 15}, {2, 0, 24}, {0, 0, 30}}, true},
        {"shorter than the direction's step", {{0, 0, 0}, {0, 0, 0.04f}}, false},
        {"of no length", {{1, 2, 3}}, false},
    };
    // Each asked twice in a row (the second answer is the kept one), -0 straight after 0.
    const std::vector<float> distances{-5,     -5,   0,   -0.0f,  0.01f,    0.05f, 0.05f,
                                       7.3f,   8,    8,   29.97f, 30.5f,    61.2f, 70,
                                       -0.02f, 1e6f, NAN, NAN,    INFINITY, 0.01f};
    // Moved and turned so that the conversion from the object's space takes part in the
    // comparison. The cases below change only points and the closed flag, so setting it once is
    // enough.
    curve.transform().setPosition({5, 1, -2});
    curve.transform().setRotation(Quaternion::fromEuler(0, 35, 0));
    // memcpy rather than std::bit_cast, which the WebAssembly build's library lacks.
    auto bitsOf = [](float value) {
        // Comparing with == would take 0 and -0 as equal, and a NaN as different from an identical
        // NaN. Comparing the bits tells the first pair apart and lets the second match.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    for (const Case& test : cases) {
        curve.setControlPoints(test.points);
        curve.setClosed(test.closed);
        for (float distance : distances) {
            const PathCurve::Heading heading = curve.headingAtDistance(distance);
            const Vector3 point = curve.pointAtDistance(distance);
            const Vector3 direction = curve.directionAtDistance(distance);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_EQ(bitsOf(heading.point[axis]), bitsOf(point[axis]))
                    << test.curve << " point at " << distance;
                EXPECT_EQ(bitsOf(heading.direction[axis]), bitsOf(direction[axis]))
                    << test.curve << " direction at " << distance;
            }
        }
    }
}

// A heading asked again at the same distance is kept; whatever moved the curve in between, the
// second answer must be what single queries give then.
TEST_F(PathCurveTest, AHeadingAskedAgainSeesWhatChangedInBetween) {
    Transform& holder = scene.createObject("Holder").transform();
    // With a parent, the curve can move in the world while its own local position and rotation
    // stay untouched, which the two parent cases below rely on.
    curve.transform().setParent(&holder);
    struct Case {
        const char* change;
        std::function<void(PathCurve&, Transform&)> apply;
    };
    const std::vector<Case> cases{
        {"nothing", [](PathCurve&, Transform&) {}},
        {"the curve object moved",
         [](PathCurve& c, Transform&) {
             c.transform().setPosition({2, 0, 1});
         }},
        {"the curve object turned",
         [](PathCurve& c, Transform&) {
             c.transform().setRotation(Quaternion::fromEuler(0, 40, 0));
         }},
        {"its parent moved",
         [](PathCurve&, Transform& h) {
             h.setLocalPosition({0, 3, 0});
         }},
        {"its parent turned",
         [](PathCurve&, Transform& h) { h.setLocalRotation(Quaternion::fromEuler(10, 0, 0)); }},
        {"a point moved",
         [](PathCurve& c, Transform&) {
             c.setControlPoint(1, {6, 0, 9});
         }},
        {"closed", [](PathCurve& c, Transform&) { c.setClosed(true); }},
    };
    for (const Case& test : cases) {
        // The changes add up on the shared curve and holder, so everything a case may touch is put
        // back first.
        holder.setLocalPosition({});
        holder.setLocalRotation({});
        curve.transform().setLocalPosition({});
        curve.transform().setLocalRotation({});
        curve.setClosed(false);
        curve.setControlPoints({{0, 0, 0}, {3, 0, 8}, {-4, 1, 15}, {2, 0, 24}});
        // The result is dropped on purpose: the call leaves a heading kept for distance 12, so the
        // same question after the change would show an outdated answer.
        curve.headingAtDistance(12);
        test.apply(curve, holder);
        const PathCurve::Heading heading = curve.headingAtDistance(12);
        const Vector3 point = curve.pointAtDistance(12);
        const Vector3 direction = curve.directionAtDistance(12);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(heading.point[axis], point[axis]) << test.change;
            EXPECT_EQ(heading.direction[axis], direction[axis]) << test.change;
        }
    }
}

TEST_F(PathCurveTest, PointsAreLocalToTheCurveObject) {
    curve.setControlPoints({{0, 0, 0}, {0, 0, 10}});
    curve.transform().setPosition({5, 0, 0});
    curve.transform().setRotation(Quaternion::fromEuler(0, 90, 0));
    // A quarter turn about Y takes local +Z to world +X, so (0, 0, 10) becomes (10, 0, 0), and the
    // position adds 5. The direction is turned but not shifted.
    expectNear(curve.pointAtDistance(10), {15, 0, 0}, 1e-3f);
    expectNear(curve.directionAtDistance(4), {1, 0, 0}, 1e-4f);
}

}  // namespace
}  // namespace wakeline
