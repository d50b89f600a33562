/*
 * Checks rotations by what they do to vectors and by the angle between them, seldom by raw
 * components. The early tests fix the conventions, meaning turning direction and Euler order, and
 * the later ones build on these for look rotations, shortest arcs and interpolation. Two facts run
 * through the file: a quaternion and its negation are the same rotation, and degenerate input such
 * as a zero vector or zero quaternion gives a defined result, often the identity. Unit length is
 * checked separately where a degenerate case could spoil it.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/random.h"
#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

using testing::isNear;
using testing::isSameRotation;

// One tolerance is a distance between vectors, the other an angle in degrees; they are not
// interchangeable.
constexpr float vectorTolerance = 1e-5f;
constexpr float degreeTolerance = 1e-3f;

// Gives the same rotation with every component's sign flipped, to show that results do not depend
// on the sign.
Quaternion negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Positive angles turn clockwise seen along the axis: yaw right, pitch nose down, roll left.
TEST(Quaternion, AngleAxisTurnsKnownVectorsTheLeftHandedWay) {
    struct Case {
        float degrees;
        Vector3 axis, input, expected;
    };
    // The axis need not have unit length, as {0, 5, 0} shows, and a zero axis means no rotation,
    // whatever the angle. The 120 degree case about the diagonal cycles the axes, taking x to y.
    for (Case c : {Case{90, Vector3::up(), Vector3::forward(), Vector3::right()},
                   Case{-90, Vector3::up(), Vector3::forward(), Vector3::left()},
                   Case{90, Vector3::right(), Vector3::forward(), Vector3::down()},
                   Case{90, Vector3::right(), Vector3::up(), Vector3::forward()},
                   Case{90, Vector3::forward(), Vector3::up(), Vector3::left()},
                   Case{90, Vector3::forward(), Vector3::right(), Vector3::up()},
                   Case{180, {0, 5, 0}, {1, 2, 3}, {-1, 2, -3}},
                   Case{120, {1, 1, 1}, Vector3::right(), Vector3::up()},
                   Case{37, Vector3::zero(), {1, 2, 3}, {1, 2, 3}}}) {
        EXPECT_TRUE(
            isNear(Quaternion::angleAxis(c.degrees, c.axis) * c.input, c.expected, vectorTolerance))
            << c.degrees << " degrees about " << ::testing::PrintToString(c.axis);
    }
}

TEST(Quaternion, FromEulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // Each case gives a different answer if the order of application is changed.
    for (Case c : {Case{{90, 90, 0}, Vector3::up(), Vector3::right()},
                   Case{{0, 90, 90}, Vector3::up(), Vector3::forward()},
                   Case{{90, 0, 90}, Vector3::up(), Vector3::left()},
                   Case{{90, 90, 90}, Vector3::right(), Vector3::right()},
                   Case{{-6, 0, 0},
                        Vector3::forward(),
                        {0, std::sin(6 * math::pi / 180), std::cos(6 * math::pi / 180)}}}) {
        EXPECT_TRUE(isNear(Quaternion::fromEuler(c.euler) * c.input, c.expected, vectorTolerance))
            << "euler " << ::testing::PrintToString(c.euler);
    }
    for (Vector3 euler : {Vector3{30, 45, 60}, Vector3{-170, 300, 12.5f}, Vector3{0, 0, 0}}) {
        // The rightmost factor acts first, so this spells out z, then x, then y.
        Quaternion composed = Quaternion::angleAxis(euler.y, Vector3::up()) *
                              Quaternion::angleAxis(euler.x, Vector3::right()) *
                              Quaternion::angleAxis(euler.z, Vector3::forward());
        EXPECT_TRUE(isSameRotation(Quaternion::fromEuler(euler), composed, degreeTolerance));
        // The vector and three-number forms must agree to the last bit, hence the exact
        // comparison.
        EXPECT_EQ(Quaternion::fromEuler(euler), Quaternion::fromEuler(euler.x, euler.y, euler.z));
    }
}

TEST(Quaternion, EulerAnglesInvertFromEulerWithinZeroTo360) {
    struct Case {
        Vector3 euler, expected;
    };
    // These pitches stay well inside 90 degrees either way, where the triple can be recovered
    // apart from wrapping: -6 becomes 354 and 400 becomes 40. The tiny negative pitch must come
    // back just below 360, not as a negative number.
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-6, 0, 0}, {354, 0, 0}},
                   Case{{0, -90, 0}, {0, 270, 0}}, Case{{0, 0, 400}, {0, 0, 40}},
                   Case{{45, 180, 270}, {45, 180, 270}}, Case{{0, 0, 0}, {0, 0, 0}},
                   Case{{-1e-4f, 0, 0}, {359.9999f, 0, 0}}}) {
        EXPECT_TRUE(isNear(Quaternion::fromEuler(c.euler).eulerAngles(), c.expected, 2e-3f))
            << "euler " << ::testing::PrintToString(c.euler);
    }
    // Equivalence only, including gimbal lock at x = +-90 and x beyond 90, which comes back as
    // another triple for the same rotation.
    auto expectRoundTrip = [](Quaternion rotation) {
        Vector3 euler = rotation.eulerAngles();
        // Each angle must lie in the half-open range, so a value that rounds up to exactly 360
        // fails.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(euler[axis], 0.0f);
            EXPECT_LT(euler[axis], 360.0f);
        }
        EXPECT_TRUE(isSameRotation(Quaternion::fromEuler(euler), rotation, degreeTolerance))
            << "euler angles " << ::testing::PrintToString(euler);
    };
    // At a pitch of 90 or -90 yaw and roll turn about the same axis, so only their combination is
    // fixed and many triples describe one rotation. Comparing rotations, not triples, allows for
    // that.
    for (Vector3 euler :
         {Vector3{90, 30, 0}, Vector3{90, 30, 50}, Vector3{-90, 10, 20}, Vector3{270, 0, 5},
          Vector3{89.999f, 10, 20}, Vector3{120, 10, 20}, Vector3{-100, 200, -300}}) {
        expectRoundTrip(Quaternion::fromEuler(euler));
    }
    // The fixed seed makes the 2000 samples the same on each run, so a failure can be repeated.
    Random random(7);
    for (int sample = 0; sample < 2000; ++sample) {
        expectRoundTrip(random.rotationUniform());
    }
}

TEST(Quaternion, LookRotationPointsForwardAlongTheDirectionWithUpAsCloseAsPossible) {
    struct Case {
        Vector3 forward, up;
    };
    // Neither direction has to be a unit vector, nor up perpendicular to forward; {0, 0, 1} with
    // {1, 1, 0} also tips the camera to one side.
    for (Case c :
         {Case{{1, 0, 0}, Vector3::up()}, Case{{0, 0, -1}, Vector3::up()},
          Case{{1, 1, 0}, Vector3::up()}, Case{{3, -2, 7}, {0, 10, 0}}, Case{{0, 0, 1}, {1, 0, 0}},
          Case{{0, 0, 1}, {1, 1, 0}}, Case{{0.2f, -0.9f, 0.1f}, Vector3::up()}}) {
        Quaternion look = Quaternion::lookRotation(c.forward, c.up);
        Vector3 lookForward = look * Vector3::forward();
        Vector3 lookUp = look * Vector3::up();
        Vector3 lookRight = look * Vector3::right();
        // The result is compared with the normalized direction because a rotation keeps the length
        // of the unit vector it turns.
        EXPECT_TRUE(isNear(lookForward, c.forward.normalized(), vectorTolerance));
        // Up lies in the plane of up and forward, on the side of the requested up.
        EXPECT_NEAR(Vector3::dot(lookRight, c.up), 0, vectorTolerance);
        // Being perpendicular to right still permits an upside-down view; the positive dot product
        // rules that out.
        EXPECT_GT(Vector3::dot(lookUp, c.up), 0);
        EXPECT_NEAR(Vector3::dot(lookUp, lookForward), 0, vectorTolerance);
    }
    Quaternion back = Quaternion::lookRotation(Vector3::back());
    // Looking back has to be a half turn about up: right becomes left and up stays. A half turn
    // about right would also face back, but with up pointing down.
    EXPECT_TRUE(isNear(back * Vector3::right(), Vector3::left(), vectorTolerance));
    EXPECT_TRUE(isNear(back * Vector3::up(), Vector3::up(), vectorTolerance));
    // A zero direction gives nothing to look at and returns the identity.
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, LookRotationAlongUpStillPointsForwardThere) {
    struct Case {
        Vector3 forward, up;
    };
    // Up is parallel to forward, opposite to it, a multiple of it, or zero. In each case the cross
    // product of the two is zero and cannot supply a right axis, so a substitute is needed and the
    // roll is not tested.
    for (Case c : {Case{{0, 1, 0}, Vector3::up()}, Case{{0, -5, 0}, Vector3::up()},
                   Case{{1, 2, 3}, {2, 4, 6}}, Case{{1, 2, 3}, Vector3::zero()}}) {
        Quaternion look = Quaternion::lookRotation(c.forward, c.up);
        // Unit length is checked on its own, because normalizing a zero cross product is the kind
        // of step that would yield NaN here.
        EXPECT_NEAR(std::sqrt(Quaternion::dot(look, look)), 1, 1e-6f);
        EXPECT_TRUE(isNear(look * Vector3::forward(), c.forward.normalized(), vectorTolerance));
    }
    // Looking straight down, the image's up is the world's forward.
    EXPECT_TRUE(isNear(Quaternion::lookRotation(Vector3::down()) * Vector3::up(),
                       Vector3::forward(), vectorTolerance));
}

TEST(Quaternion, FromToRotationIsTheShortestArc) {
    struct Case {
        Vector3 from, to;
    };
    // Besides ordinary pairs there are nearly equal and nearly opposite ones, where the rotation
    // axis comes from a very small cross product, and exactly opposite ones, where that product
    // vanishes.
    for (Case c :
         {Case{Vector3::forward(), Vector3::right()}, Case{{1, 2, 3}, {-3, 0.5f, 2}},
          Case{{0, 0, 2}, {0, 0, 5}}, Case{{1, 0, 0}, {1, 1e-4f, 0}},
          Case{{1, 0, 0}, {-1, 1e-3f, 0}},
          // Opposite directions: a half turn about some perpendicular axis.
          Case{Vector3::forward(), Vector3::back()}, Case{Vector3::right(), Vector3::left()},
          Case{Vector3::up(), Vector3::down()}, Case{{1, 2, 3}, {-2, -4, -6}},
          Case{{0.3f, -0.1f, 0.95f}, {-0.3f, 0.1f, -0.95f}}}) {
        Quaternion arc = Quaternion::fromToRotation(c.from, c.to);
        EXPECT_NEAR(std::sqrt(Quaternion::dot(arc, arc)), 1, 1e-6f);
        EXPECT_TRUE(isNear(arc * c.from.normalized(), c.to.normalized(), vectorTolerance))
            << ::testing::PrintToString(c.from) << " to " << ::testing::PrintToString(c.to);
        // Many rotations take one direction to another. Only one whose angle equals the angle
        // between the two vectors is the shortest, so this rules out extra twist.
        EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), arc), Vector3::angle(c.from, c.to),
                    degreeTolerance);
    }
    // A zero vector has no direction on either side, so the identity is returned.
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
    EXPECT_EQ(Quaternion::fromToRotation(Vector3::up(), Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, LerpClampsTAndTakesTheShorterWay) {
    Quaternion start = Quaternion::identity();
    Quaternion quarterTurn = Quaternion::angleAxis(90, Vector3::up());
    // At the midpoint a normalized blend gives exactly the middle rotation by symmetry, so 45
    // degrees holds even though a lerp need not turn at an even speed elsewhere.
    EXPECT_TRUE(isSameRotation(Quaternion::lerp(start, quarterTurn, 0.5f),
                               Quaternion::angleAxis(45, Vector3::up()), degreeTolerance));
    EXPECT_TRUE(isSameRotation(Quaternion::lerp(start, quarterTurn, -2), start, degreeTolerance));
    EXPECT_TRUE(
        isSameRotation(Quaternion::lerp(start, quarterTurn, 5), quarterTurn, degreeTolerance));
    // The same rotation with the opposite sign, and 270 degrees, which is 90 the other way.
    EXPECT_TRUE(isSameRotation(Quaternion::lerp(start, negated(quarterTurn), 0.5f),
                               Quaternion::angleAxis(45, Vector3::up()), degreeTolerance));
    // Half of the short way, -90 degrees, is -45; the long way round would have given 135.
    EXPECT_TRUE(
        isSameRotation(Quaternion::lerp(start, Quaternion::angleAxis(270, Vector3::up()), 0.5f),
                       Quaternion::angleAxis(-45, Vector3::up()), degreeTolerance));
    // Past the end the result must still have unit length and lie beyond the quarter turn; no
    // exact angle is required.
    Quaternion beyond = Quaternion::lerpUnclamped(start, quarterTurn, 2);
    EXPECT_NEAR(std::sqrt(Quaternion::dot(beyond, beyond)), 1, 1e-6f);
    EXPECT_GT(Quaternion::angle(start, beyond), 90);
}

TEST(Quaternion, SlerpMovesAtConstantAngularSpeedBetweenClampedEnds) {
    Quaternion from = Quaternion::angleAxis(10, Vector3::right());
    // The extra turn multiplies from the left, so the angle between the two ends is exactly that
    // turn, 130 degrees, although both ends are tilted.
    Quaternion to = Quaternion::angleAxis(130, Vector3::up()) * from;
    struct Case {
        float t, expectedDegreesFromStart;
    };
    // Constant speed makes the expected angle t * 130, so 0.25 gives 32.5. Values of t outside 0
    // to 1 stay at the ends.
    for (Case c : {Case{0, 0}, Case{0.25f, 32.5f}, Case{0.5f, 65}, Case{1, 130}, Case{-1, 0},
                   Case{3, 130}}) {
        Quaternion between = Quaternion::slerp(from, to, c.t);
        EXPECT_NEAR(Quaternion::angle(from, between), c.expectedDegreesFromStart, degreeTolerance)
            << "t = " << c.t;
        // On the arc: what is left to go plus what was gone is the whole turn.
        EXPECT_NEAR(Quaternion::angle(from, between) + Quaternion::angle(between, to), 130,
                    degreeTolerance);
    }
    // Flipping the sign of the end must not send the path the long way round.
    EXPECT_TRUE(isSameRotation(Quaternion::slerp(from, negated(to), 0.5f),
                               Quaternion::slerp(from, to, 0.5f), degreeTolerance));
    // For nearly equal ends the usual formula divides by a sine close to 0. The whole turn is only
    // 0.01 degrees, so the tolerance is tighter here.
    Quaternion nearly = Quaternion::angleAxis(0.01f, Vector3::up());
    EXPECT_TRUE(isSameRotation(Quaternion::slerp(Quaternion::identity(), nearly, 0.5f),
                               Quaternion::angleAxis(0.005f, Vector3::up()), 1e-4f));
}

TEST(Quaternion, AngleBetweenRotations) {
    struct Case {
        float degrees, expected;
    };
    // The angle has no sign and never exceeds 180, so -30 gives 30 and 270 gives 90. For 0.001
    // degrees the cosine of the half angle differs from 1 by about 4e-11, which a float cannot
    // hold, so an arc cosine of the dot product would give 0 and fail.
    for (Case c : {Case{0, 0}, Case{0.001f, 0.001f}, Case{10, 10}, Case{90, 90}, Case{179, 179},
                   Case{180, 180}, Case{270, 90}, Case{-30, 30}}) {
        Quaternion base = Quaternion::fromEuler(20, 30, 40);
        // The axis is not a unit vector, and the base rotation should cancel out of the result.
        Quaternion turned = Quaternion::angleAxis(c.degrees, Vector3{1, -2, 0.5f}) * base;
        EXPECT_NEAR(Quaternion::angle(base, turned), c.expected, 2e-4f) << c.degrees;
    }
    Quaternion q = Quaternion::fromEuler(20, 30, 40);
    EXPECT_EQ(Quaternion::angle(q, negated(q)), 0);
    // A tolerance of 0 still accepts the negation, since the angle between the two is exactly 0.
    EXPECT_TRUE(Quaternion::approximatelyEqual(q, negated(q), 0));
    EXPECT_TRUE(
        Quaternion::approximatelyEqual(q, Quaternion::angleAxis(0.5f, Vector3::up()) * q, 1));
    EXPECT_FALSE(
        Quaternion::approximatelyEqual(q, Quaternion::angleAxis(0.5f, Vector3::up()) * q, 0.1f));
    // Equality compares components and so tells the two signs apart; use the angle to ask whether
    // rotations match.
    EXPECT_NE(q, negated(q));
    EXPECT_EQ(q, q);
}

TEST(Quaternion, CompositionAppliesTheRightFactorFirst) {
    Quaternion yaw = Quaternion::angleAxis(90, Vector3::up());
    Quaternion pitch = Quaternion::angleAxis(90, Vector3::right());
    // Pitch first takes forward down, which the yaw keeps; yaw first takes it right, which the
    // pitch keeps.
    EXPECT_TRUE(isNear((yaw * pitch) * Vector3::forward(), Vector3::down(), vectorTolerance));
    EXPECT_TRUE(isNear((pitch * yaw) * Vector3::forward(), Vector3::right(), vectorTolerance));
    Quaternion a = Quaternion::fromEuler(12, -70, 33);
    Quaternion b = Quaternion::fromEuler(-50, 5, 140);
    Vector3 v{0.3f, -2, 4};
    // Rotating by the product must equal rotating by b and then by a, here with angles that favor
    // no axis.
    EXPECT_TRUE(isNear((a * b) * v, a * (b * v), vectorTolerance));
}

TEST(Quaternion, InverseUndoesTheRotation) {
    // The last two are not unit quaternions. For {1, 2, 3, 4} the squared length is 30, so the
    // conjugate alone would leave a product with w = 30 in place of 1.
    for (Quaternion q :
         {Quaternion::fromEuler(12, -70, 33), Quaternion::angleAxis(180, Vector3::up()),
          Quaternion{0, 0, 0, 2}, Quaternion{1, 2, 3, 4}}) {
        EXPECT_TRUE(isSameRotation(q * q.inverse(), Quaternion::identity(), degreeTolerance));
        // Applies the product to a vector as well, so a wrong length would show up as a scaled
        // result.
        EXPECT_TRUE(isNear(q * q.inverse() * Vector3{1, 2, 3}, Vector3{1, 2, 3}, 1e-4f));
    }
    Quaternion unit = Quaternion::fromEuler(12, -70, 33);
    EXPECT_TRUE(isNear(unit.inverse() * (unit * Vector3{1, 2, 3}), Vector3{1, 2, 3}, 1e-5f));
    // A zero quaternion has nothing to divide by, so its inverse is defined as the identity.
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).inverse(), Quaternion::identity());
}

TEST(Quaternion, NormalizedHasUnitLengthAndZeroGivesIdentity) {
    Quaternion scaled{0, 3, 0, 4};
    // The length is 5, from 3 and 4, which gives 0.6 and 0.8.
    EXPECT_EQ(scaled.normalized(), (Quaternion{0, 0.6f, 0, 0.8f}));
    EXPECT_EQ((Quaternion{0, 0, 0, 0}).normalized(), Quaternion::identity());
}

}  // namespace
}  // namespace wakeline
