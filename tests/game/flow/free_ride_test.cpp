/*
 * Plays the free ride in a full game session with scripted clicks, swipes and touches, and watches
 * the outcome in the widgets, the rider and the saved values. startRide() has to come first, as it
 * creates the session that the other helpers read. Waits go through runUntil() with a limit
 * counted at 30 frames a second, so an event that never comes fails the test instead of hanging
 * it.
 */
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_queries.h"
#include "game/flow/free_ride.h"
#include "game/rider/player_controller.h"
#include "platform/virtual_joystick.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// The shipped free ride: its scene from the build list, pressed through its real widgets.
class FreeRideTest : public WholeGameTest {
  protected:
    void startRide(std::vector<std::pair<std::string, int>> saved = {}) {
        SessionSettings settings;
        settings.contentRoot = contentRoot();
        settings.saveFile = folder / "progress.txt";
        settings.savedValues = std::move(saved);
        settings.scene = "FreeRide";
        session = std::make_unique<GameSession>(settings);
    }
    // Instance is null once the ride's scene has gone, so this and rider() may be used just while
    // a ride is loaded.
    FreeRide& ride() { return *FreeRide::Instance; }
    PlayerController& rider() { return *ride().Rider; }
    std::string sceneName() { return runtime().scenes().activeScene()->name(); }
    // Takes the rocks and buoys off the course, leaving the coins.
    void clearObstacles() {
        GameObject* course = runtime().scenes().activeScene()->findByPath("Course");
        ASSERT_NE(course, nullptr);
        for (Transform* child : course->transform().children()) {
            // Obstacles are the direct children of Course on layer 9. They are switched off rather
            // than removed, so the list being walked stays as it is.
            if (child->gameObject().layer() == 9) {
                child->gameObject().setActive(false);
            }
        }
    }
    Vector3 positionOf(const std::string& path) {
        return runtime().scenes().activeScene()->findByPath(path)->transform().position();
    }
};

TEST_F(FreeRideTest, TheCourseCreditsEveryCoinOnItAndTheFinishLeadsBackToTheMenu) {
    startRide({{"TotalCoins", 5}});
    clearObstacles();
    // The counter shows this ride's coins in two digits, not the 5 already saved.
    EXPECT_EQ(textOf("Hud/CoinText"), "00");
    ASSERT_TRUE(runUntil([&] { return isShowing("Hud/FinishPanel"); }, 40 * 30));
    EXPECT_FALSE(rider().IsFall);
    EXPECT_EQ(ride().Coins, 18) << "every stack lies on the line the rider rides";
    EXPECT_EQ(saved("TotalCoins"), 5 + 18);
    EXPECT_EQ(textOf("Hud/CoinText"), "18");
    EXPECT_FALSE(isShowing("SwipeRide/Controls"));
    EXPECT_FALSE(isShowing("Hud/FallPanel"));

    play("wait click Hud/FinishPanel/MenuButton\n");
    ASSERT_TRUE(runUntil([&] { return sceneName() == "Game"; }, 300)) << firstProblem();
    runFrames(2);
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));
    // No ride is left in the menu, so ride() must not be called from here on.
    EXPECT_EQ(FreeRide::Instance.get(), nullptr);
    EXPECT_EQ(saved("TotalCoins"), 23);
    play("wait click Canvas/MainPanel/PlayButton\n");
    EXPECT_TRUE(runUntil([&] { return !isShowing("Canvas/MainPanel"); }, 90))
        << "the menu plays on";
    EXPECT_EQ(firstProblem(), "");
}

TEST_F(FreeRideTest, ARockThrowsTheRiderOffAndRideAgainStartsAFreshRide) {
    startRide();
    ASSERT_TRUE(runUntil([&] { return rider().IsFall; }, 15 * 30));
    EXPECT_LT(Vector3::distance(positionOf("SwipeRide/Rider"), positionOf("Course/Rock0")), 3)
        << "the first rock on the line";
    EXPECT_FALSE(isShowing("SwipeRide/Rider"));
    EXPECT_FALSE(isShowing("Hud/FallPanel")) << "the ragdoll tumbles first";
    // 45 frames at 30 a second: the panel follows the fall by 1.5 s, give or take two frames.
    const long shownAfter = framesUntil([&] { return isShowing("Hud/FallPanel"); }, 90);
    EXPECT_NEAR(shownAfter, 45, 2);
    EXPECT_FALSE(isShowing("SwipeRide/Controls"));
    const int coins = saved("TotalCoins");
    EXPECT_EQ(coins, 3) << "the row before the rock";

    play("wait click Hud/FallPanel/AgainButton\n");
    const FreeRide* first = &ride();
    // Instance can be null between the two scenes, so it is tested before ride() is used. The old
    // ride is compared by address and not read.
    ASSERT_TRUE(runUntil([&] { return FreeRide::Instance && &ride() != first; }, 300))
        << firstProblem();
    EXPECT_EQ(sceneName(), "FreeRide");
    EXPECT_EQ(ride().Coins, 0);
    EXPECT_FALSE(rider().IsFall);
    EXPECT_EQ(saved("TotalCoins"), coins);
}

// A swipe up just before the first rock carries the rider's body, and its hit zone, over it.
TEST_F(FreeRideTest, ASwipeUpJumpsTheRock) {
    startRide();
    const Vector3 rock = positionOf("Course/Rock0");
    // The swipe is given within 8 of the rock. As the rider is then inside that range, a distance
    // above 8 in the next wait means the rock is behind.
    ASSERT_TRUE(runUntil(
        [&] { return Vector3::distance(rider().transform().position(), rock) < 8; }, 15 * 30));
    play("after 0 swipe up\n");
    ASSERT_TRUE(runUntil(
        [&] {
            return rider().IsFall || Vector3::distance(rider().transform().position(), rock) > 8;
        },
        90));
    EXPECT_FALSE(rider().IsFall);
    EXPECT_EQ(rider().swipeDirection, PlayerController::Swipe::Up);
    EXPECT_EQ(firstProblem(), "");
}

// The stick leans the rider while a finger holds the steering area and lets go with the finger:
// its widget also carries the pointer binding that tells the rider of the touch.
TEST_F(FreeRideTest, TheStickLeansTheRiderWhileTheFingerHoldsIt) {
    startRide();
    runFrames(5);
    GameObject* steering =
        runtime().scenes().activeScene()->findByPath("SwipeRide/Controls/Steering");
    ASSERT_NE(steering, nullptr);
    const Vector2 centre = screenRectOf(*steering)->center();
    const std::string x = std::to_string(centre.x);
    const std::string y = std::to_string(centre.y);
    const std::string right = std::to_string(centre.x + 150);
    // Finger 1 lands on the centre and slides 150 to the right after 0.1 s; the ten frames that
    // follow last a third of a second, so the move has arrived before the checks.
    play("after 0 touch begin 1 " + x + " " + y + "\nafter 0.1 touch move 1 " + right + " " + y +
         "\n");
    runFrames(10);
    const VirtualJoystick& stick = *steering->getComponent<VirtualJoystick>();
    EXPECT_GT(stick.horizontal(), 0.4f);
    EXPECT_TRUE(rider().TouchStart);
    // The weight of animator layer 1 is the measure of the lean.
    EXPECT_GT(rider().m_Animator->getLayerWeight(1), 0.4f);

    play("after 0 touch end 1 " + right + " " + y + "\n");
    runFrames(3);
    EXPECT_EQ(stick.horizontal(), 0) << "the stick hears the finger go";
    EXPECT_FALSE(rider().TouchStart);
    // Taken after the release and compared ten frames later: the weight is neither eased back nor
    // reset.
    const float lean = rider().m_Animator->getLayerWeight(1);
    runFrames(10);
    EXPECT_EQ(rider().m_Animator->getLayerWeight(1), lean) << "the lean stays where it was left";
    EXPECT_EQ(firstProblem(), "");
}

}  // namespace
}  // namespace wakeline::testing
