/*
 * These tests check swipe recognition at two levels: classifySwipe alone, given vectors at known
 * angles, and the SwipeDetector system, given pointer or touch input through whole engine frames.
 * The detector tests queue input, run a frame and only then ask for the answer, so an expected
 * list shows in which frame a swipe was reported. An answer lasts for one frame, so reading it
 * after a later frame gives "-".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/swipe_detector.h"
#include "tests/platform/input/platform_input_fixture.h"

namespace wakeline::testing {
namespace {

// Angle 90 gives +y, which the table calls up, so y grows upwards here. The table keeps its angles
// a few degrees off the borders of eight equal sectors (20 and 25 around 22.5, 65 and 70 around
// 67.5), so rounding in cos and sin cannot tip a case into its neighbour.
Vector2 atAngle(double degrees, float length) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    return {static_cast<float>(std::cos(radians)) * length,
            static_cast<float>(std::sin(radians)) * length};
}

struct AngleCase {
    double degrees;  // counter-clockwise from +x
    SwipeDirection expected;
};

class SwipeAngles : public ::testing::TestWithParam<AngleCase> {};

TEST_P(SwipeAngles, ClassifiedIntoEightSectors) {
    EXPECT_EQ(classifySwipe(atAngle(GetParam().degrees, 300)), GetParam().expected)
        << GetParam().degrees << " degrees";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwipeAngles,
    ::testing::Values(
        AngleCase{90, SwipeDirection::up}, AngleCase{70, SwipeDirection::up},
        AngleCase{110, SwipeDirection::up}, AngleCase{65, SwipeDirection::upRight},
        AngleCase{45, SwipeDirection::upRight}, AngleCase{25, SwipeDirection::upRight},
        AngleCase{20, SwipeDirection::right}, AngleCase{0, SwipeDirection::right},
        AngleCase{-20, SwipeDirection::right}, AngleCase{-45, SwipeDirection::downRight},
        AngleCase{-90, SwipeDirection::down}, AngleCase{-70, SwipeDirection::down},
        AngleCase{-110, SwipeDirection::down}, AngleCase{-135, SwipeDirection::downLeft},
        AngleCase{180, SwipeDirection::left}, AngleCase{-170, SwipeDirection::left},
        AngleCase{115, SwipeDirection::upLeft}, AngleCase{135, SwipeDirection::upLeft},
        AngleCase{155, SwipeDirection::upLeft}));

// Vectors one pixel long are enough here: the classifier judges direction, and the minimum
// distance belongs to the detector. A zero vector has no direction, hence none.
TEST(SwipeAngles, BordersGoCounterClockwiseAndNoMovementIsNone) {
    EXPECT_EQ(classifySwipe({1, 1}), SwipeDirection::upRight);
    EXPECT_EQ(classifySwipe({0, 1}), SwipeDirection::up);
    EXPECT_EQ(classifySwipe({-1, 0}), SwipeDirection::left);
    EXPECT_EQ(classifySwipe({0, 0}), SwipeDirection::none);
}

class SwipeDetectorTest : public PlatformInputFixture {
  protected:
    // The base class constructor has registered the platform's input kits by the time this
    // initialiser runs, so the system can be found.
    SwipeDetector& detector = *runtime.system<SwipeDetector>();

    // What the four questions said, frame by frame, as "up", "up-left", "up-right", "down" or "-".
    std::string answer() const {
        // Left, right and the two lower diagonals have no question of their own, so they read as
        // "-", just like no swipe at all.
        if (detector.isSwipeUp())
            return "up";
        if (detector.isSwipeUpLeft())
            return "up-left";
        if (detector.isSwipeUpRight())
            return "up-right";
        if (detector.isSwipeDown())
            return "down";
        return "-";
    }
    // A gesture from the screen centre along a movement in steps, then a release and one more
    // frame; the answers of every frame from the press on.
    std::vector<std::string> gesture(Vector2 movement, int steps, bool useTouch = false) {
        const Vector2 start{540, 960};
        // Ends up with steps + 3 entries: the press, each step, the release and the frame after
        // it.
        std::vector<std::string> answers;
        useTouch ? input.touchBegin(1, start) : input.pointerDown(start);
        frame();
        answers.push_back(answer());
        for (int step = 1; step <= steps; ++step) {
            // The cast keeps the division from being an integer one, which would give 0 until the
            // last step.
            const Vector2 at = start + movement * (static_cast<float>(step) / steps);
            useTouch ? input.touchMove(1, at) : input.pointerMove(at);
            frame();
            answers.push_back(answer());
        }
        // The release repeats the position of the last step, so it adds no movement of its own.
        const Vector2 end = start + movement;
        useTouch ? input.touchEnd(1, end) : input.pointerUp(end);
        frame();
        answers.push_back(answer());
        frame();
        answers.push_back(answer());
        return answers;
    }
};

// Turning the screen to 2400 x 1080 leaves the shorter side at 1080, so the distance stays 86.4. A
// new fraction counts at once, without a frame: 0.2 * 1080 = 216.
TEST_F(SwipeDetectorTest, MinimumDistanceIsAShareOfTheShorterSide) {
    EXPECT_FLOAT_EQ(detector.minimumDistancePixels(), 0.08f * 1080);
    runtime.setScreenSize(2400, 1080);
    EXPECT_FLOAT_EQ(detector.minimumDistancePixels(), 0.08f * 1080);
    detector.setMinimumDistanceFraction(0.2f);
    EXPECT_FLOAT_EQ(detector.minimumDistancePixels(), 216);
}

// The press fills the first entry, so the third step is the fourth. The steps to 120 and 150 and
// the release stay silent, because one drag gives one answer.
TEST_F(SwipeDetectorTest, AnswersOnceWhenTheDragPassesTheMinimumDistance) {
    // 86.4 pixels is the minimum: steps of 30 pass it at the third.
    EXPECT_EQ(gesture({0, 150}, 5),
              (std::vector<std::string>{"-", "-", "-", "up", "-", "-", "-", "-"}));
}

TEST_F(SwipeDetectorTest, TheSameWithAFinger) {
    EXPECT_EQ(gesture({0, -150}, 5, true),
              (std::vector<std::string>{"-", "-", "-", "down", "-", "-", "-", "-"}));
}

TEST_F(SwipeDetectorTest, AQuickSwipeIsAnsweredInItsReleaseFrame) {
    const Vector2 start{540, 960};
    input.pointerDown(start);
    frame();
    // Move and release reach the detector in the same frame, so it must still judge a drag that is
    // already over. The movement is about 141 pixels long, past the 86.4 needed.
    input.pointerMove(start + Vector2{-100, 100});
    input.pointerUp(start + Vector2{-100, 100});
    frame();
    EXPECT_EQ(answer(), "up-left");
    frame();
    EXPECT_EQ(answer(), "-");
}

TEST_F(SwipeDetectorTest, ShortDragsAndSidewaysSwipesAnswerNo) {
    // 80 pixels fall short of 86.4. The next two gestures are long enough but go right and
    // down-left, which none of the questions cover. The last one is already 141 pixels long at its
    // first step, so it answers there.
    EXPECT_EQ(gesture({0, 80}, 2), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(gesture({200, 0}, 2), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(gesture({-150, -150}, 2), (std::vector<std::string>(5, "-")));
    EXPECT_EQ(gesture({200, 200}, 2), (std::vector<std::string>{"-", "up-right", "-", "-", "-"}));
}

}  // namespace
}  // namespace wakeline::testing
