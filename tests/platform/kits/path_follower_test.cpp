/*
 * Checks a follower that carries its object along a curve: how far it gets in a given time, what
 * it does at the path's end and which way it faces. Most tests call advance with seconds directly,
 * while one runs whole frames so that start, update and game time take part. Where the tests read
 * both the travelled distance and the object's transform, the two must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "platform/path_follower.h"

namespace wakeline {
namespace {

class PathFollowerTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    PathCurve& curve = scene.createObject("Course").addComponent<PathCurve>();
    PathFollower& follower = scene.createObject("Follower").addComponent<PathFollower>();

    // The default course is a straight line of length 10 along +Z from the origin, so an object's
    // z equals its distance travelled.
    PathFollowerTest() {
        curve.setControlPoints({{0, 0, 0}, {0, 0, 10}});
        follower.pathCurve = &curve;
    }
};

TEST_F(PathFollowerTest, EndBehaviours) {
    struct Case {
        EndOfPath end;
        float seconds;
        float distance;  // expected distance along the line after that time at speed 4
        bool backwards;
    };
    // At speed 4, 3 seconds make 12: stop holds at 10, loop leaves 2, and reverse comes back 2 to
    // 8. Reverse for 6 seconds makes 24, ten out, ten back and 4 forwards again. Landing exactly
    // on 10 already counts as turned round.
    const Case cases[] = {
        {EndOfPath::stop, 1, 4, false},       {EndOfPath::stop, 3, 10, false},
        {EndOfPath::loop, 3, 2, false},       {EndOfPath::loop, 5.5f, 2, false},
        {EndOfPath::reverse, 3, 8, true},     {EndOfPath::reverse, 6, 4, false},
        {EndOfPath::reverse, 2.5f, 10, true},
    };
    for (const Case& test : cases) {
        // One follower serves all the cases, so its distance and direction start afresh each time.
        follower.endOfPath = test.end;
        follower.speed = 4;
        follower.distanceTravelled = 0;
        follower.travellingBackwards = false;
        follower.advance(test.seconds);
        const std::string label =
            std::to_string(static_cast<int>(test.end)) + " after " + std::to_string(test.seconds);
        EXPECT_NEAR(follower.distanceTravelled, test.distance, 1e-3) << label;
        EXPECT_EQ(follower.travellingBackwards, test.backwards) << label;
        EXPECT_NEAR(follower.transform().position().z, test.distance, 1e-3) << label;
        EXPECT_NEAR(follower.transform().forward().z, test.backwards ? -1 : 1, 1e-4) << label;
    }
}

TEST_F(PathFollowerTest, ALongStepOnAShortCurveStillBouncesToAPlaceOnIt) {
    follower.endOfPath = EndOfPath::reverse;
    follower.speed = 1e9f;
    follower.advance(1);
    // Only the range is checked: floats near 1e9 lie 64 apart, far more than the curve's length,
    // so no exact place could be expected.
    EXPECT_GE(follower.distanceTravelled, 0);
    EXPECT_LE(follower.distanceTravelled, 10);
}

TEST_F(PathFollowerTest, MovesEveryFrameByGameTimeAndFacesTheCurve) {
    curve.setControlPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    follower.speed = 6;
    runtime.runFrame(1.0f / 30);  // start places it, the update moves it
    EXPECT_NEAR(follower.transform().position().x, 0.2, 1e-4);
    EXPECT_NEAR(follower.transform().forward().x, 1, 1e-4);
    runtime.setTimeScale(0);
    for (int frame = 0; frame < 10; ++frame) {
        runtime.runFrame(1.0f / 30);
    }
    EXPECT_NEAR(follower.transform().position().x, 0.2, 1e-4) << "game time stood still";
    runtime.setTimeScale(1);
    for (int frame = 0; frame < 29; ++frame) {
        runtime.runFrame(1.0f / 30);
    }
    // The first frame and these 29 make one second at speed 6; the ten frames at time scale 0 add
    // nothing.
    EXPECT_NEAR(follower.distanceTravelled, 6, 1e-3);
}

TEST_F(PathFollowerTest, WithoutACurveItStaysWhereItIs) {
    follower.pathCurve.reset();
    follower.transform().setPosition({1, 2, 3});
    follower.speed = 5;
    follower.advance(1);
    EXPECT_EQ(follower.transform().position(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(follower.isAtEnd());
}

TEST_F(PathFollowerTest, IsAtEndOnlyAtTheEndItTravelsTowards) {
    follower.speed = 20;
    follower.advance(1);
    EXPECT_TRUE(follower.isAtEnd());
    // The place is unchanged and only the direction flips, so the end it stands on is now the one
    // behind it.
    follower.travellingBackwards = true;
    EXPECT_FALSE(follower.isAtEnd());
}

}  // namespace
}  // namespace wakeline
