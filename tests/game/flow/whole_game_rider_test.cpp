/*
 * Plays rides in the loaded game scene and checks how the rider, cameras, interface and saved
 * coins react to obstacles, pickups and gestures. Tests about the ride itself go through ride(),
 * which seeds a level, empties the course unless told otherwise and steps frames until StartGame;
 * placeAhead() then drops a template copy in the rider's path. The two tests that need the menu or
 * the populated course call start() themselves. From there each test polls a game flag with
 * runUntil() under a frame limit and reads the results once the flag has turned. The rider is
 * reached through the static AnimationHandler::Instance, so it must exist before rider() is used.
 */
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/math/math_functions.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/instantiate.h"
#include "engine/ui/slider.h"
#include "game/flow/controller.h"
#include "game/flow/tutorial.h"
#include "game/flow/ui_position.h"
#include "game/rider/animation_handler.h"
#include "game/rider/floater.h"
#include "game/rider/hit_detection.h"
#include "game/rider/ragdoll.h"
#include "game/wire/line.h"
#include "platform/chase_camera.h"
#include "platform/smooth_follow.h"
#include "tests/game/flow/game_fixture.h"
#include "tests/game/rider/ragdolls.h"

namespace wakeline::testing {
namespace {

// The real game scene with its rider models and level population, driven through input scripts.
// Pieces a test needs right in the rider's way are copied from the game's own templates.
class WholeGameRiderTest : public WholeGameTest {
  protected:
    // Starts a level and rides it from the menu to StartGame; false when the scene has no rider
    // models, which fails the test.
    bool ride(int level, bool keepCourse = false) {
        // The level index is seeded as the scene starts, and the course can be emptied only once
        // the scene is there, so start() comes before clearCourse().
        start({{"LevelCount", level}});
        if (!keepCourse) {
            clearCourse();
        }
        play("at 0.1 click #GameHandler.Started\n");
        // At the game's 30 frames per second, 90 frames are 3 s. A ride that never starts is
        // reported here with the script's first problem, and the false result then ends the
        // calling test as well.
        if (!runUntil([&] { return game().StartGame; }, 90)) {
            ADD_FAILURE() << "the ride did not start: " << firstProblem();
            return false;
        }
        // rider() dereferences Instance without checking it, so a caller must stop when this is
        // false.
        return AnimationHandler::Instance != nullptr;
    }
    AnimationHandler& rider() { return *AnimationHandler::Instance; }
    // A copy of a template placed ahead of the rider, along its heading, on the water.
    GameObject& placeAhead(const std::string& templatePath, float distance, float sideways = 0) {
        const Transform& self = rider().transform();
        // Dropping y before normalising keeps the distance a length along the water even while the
        // rider is pitched up or down.
        const Vector3 forward = Vector3{self.forward().x, 0, self.forward().z}.normalized();
        // This is the flat heading turned a quarter: facing (0, 0, 1) gives (1, 0, 0), so a
        // positive sideways value lies to the rider's right.
        const Vector3 right{forward.z, 0, -forward.x};
        const Vector3 at = self.position() + forward * distance + right * sideways;
        GameObject& original = session->context().loader.loadTemplate(templatePath);
        return instantiate(original, {at.x, 0, at.z}, Quaternion::lookRotation(forward));
    }
    std::vector<GameObject*> ragdolls() { return ragdollsIn(*runtime().scenes().activeScene()); }
    // A coin in flight is told by a UIPosition component together with a direct parent named
    // Canvas. Inactive objects are left out, so a coin that was switched off no longer counts.
    int flyingCoins() {
        int count = 0;
        for (const auto& object : runtime().scenes().activeScene()->objects()) {
            count += object->activeInHierarchy() && object->getComponent<UIPosition>() != nullptr &&
                     object->transform().parent() != nullptr &&
                     object->transform().parent()->gameObject().name() == "Canvas";
        }
        return count;
    }
};

// A game scene without riders is broken content: the test fails rather than passing unseen.
#define RIDE_OR_FAIL(...)                                                                 \
    if (!ride(__VA_ARGS__)) {                                                             \
        FAIL() << "the game scene has no riders (content/templates/rig.json holds them)"; \
    }

TEST_F(WholeGameRiderTest, EachStackCreditsOneCoinSavedShownAndCountedInTheRide) {
    // The macro expands in the test body because FAIL() returns from the function it stands in;
    // inside a helper it would leave the test running without a rider.
    RIDE_OR_FAIL(3);
    for (int stack = 0; stack < 3; ++stack) {
        // The stacks stand 14, 17 and 20 units ahead, so they are met one after another and each
        // must be credited separately.
        placeAhead("templates/world/stack.json", 14 + 3.0f * stack);
    }
    ASSERT_TRUE(runUntil([&] { return game().LiveCount == 3; }, 150)) << game().LiveCount;
    // The ride's count can reach 3 while coins are still on their way to the counter, so the saved
    // and displayed totals are read after the last one has gone.
    ASSERT_TRUE(runUntil([&] { return flyingCoins() == 0; }, 300)) << "the coins fly home";
    EXPECT_EQ(game().LiveCount, 3);
    EXPECT_EQ(saved("TotalCoins"), 3);
    EXPECT_EQ(textOf("Canvas/DiamondPlace"), "03");
    EXPECT_EQ(textOf("Canvas/LiveCountText"), "03");
}

TEST_F(WholeGameRiderTest, AnObstacleThrowsTheRiderOffAsARagdollAndFailsTheLevel) {
    RIDE_OR_FAIL(2);
    placeAhead("templates/world/buoy.json", 12);
    ASSERT_TRUE(runUntil([&] { return game().GameOver; }, 150));
    EXPECT_TRUE(rider().IsFall);
    EXPECT_FALSE(rider().gameObject().activeSelf());
    // Fatal on purpose: the lines below index ragdolls()[0], which would be out of range if no
    // body had been spawned.
    ASSERT_EQ(ragdolls().size(), 1u);
    GameObject& camera = *runtime().scenes().activeScene()->findByPath("Main Camera");
    // The camera changes hands: the script that chased the rider goes off and the smooth follower
    // takes over, aimed at the ragdoll's own CameraTarget because the rider object is now
    // inactive.
    EXPECT_FALSE(camera.getComponent<ChaseCamera>()->enabled());
    EXPECT_TRUE(camera.getComponent<SmoothFollow>()->enabled());
    EXPECT_EQ(camera.getComponent<SmoothFollow>()->target.get(),
              ragdolls()[0]->getComponent<Ragdoll>()->CameraTarget.get());
    runFrames(2);
    EXPECT_TRUE(isShowing("Canvas/LevelCompletedPanel/LevelFail"));
    EXPECT_FALSE(ski().LineRender->gameObject().activeSelf()) << "the tow line is hidden";
    EXPECT_FALSE(ski().SkiSound->isPlaying()) << "the water noise stops";

    // The ride carries on without the rider: a second obstacle adds nothing.
    const int analyticsEvents = static_cast<int>(events().size());
    GameObject& second = session->context().loader.loadTemplate("templates/world/rock.json");
    // Placing the rock right on the ragdoll makes contact certain, and 30 frames give a second
    // failure a full second to show up as another body or another analytics event.
    instantiate(second, ragdolls()[0]->transform().position(), Quaternion::identity());
    runFrames(30);
    EXPECT_EQ(ragdolls().size(), 1u);
    EXPECT_EQ(static_cast<int>(events().size()), analyticsEvents);
}

TEST_F(WholeGameRiderTest, ARampLaunchesTheRiderAndTheFlipFollows) {
    RIDE_OR_FAIL(4);
    placeAhead("templates/world/ramp.json", 14);
    // Both flags are awaited together because they end at different times: OnRamp clears at the
    // top of the climb, while Parabola lasts until the landing.
    ASSERT_TRUE(runUntil([&] { return rider().Parabola && rider().OnRamp; }, 120));
    const float launchHeight = rider().transform().position().y;
    ASSERT_TRUE(runUntil([&] { return !rider().OnRamp; }, 60));
    EXPECT_GT(rider().transform().position().y, launchHeight + 0.3f) << "it climbed the ramp";
    Animator& animator = *rider().m_Animator;
    EXPECT_TRUE(animator.getBool("IsDive"));
    ASSERT_TRUE(runUntil(
        [&] { return std::string(animator.currentStateName(0)).rfind("RampFlip", 0) == 0; }, 10));
    ASSERT_TRUE(runUntil([&] { return !rider().Parabola; }, 90)) << "the landing resets it";
    ASSERT_TRUE(runUntil([&] { return animator.currentStateName(0) == "Riding"; }, 90));
    EXPECT_FALSE(game().GameOver);
}

TEST_F(WholeGameRiderTest, ADownwardSwipeSlidesAndShrinksTheHeadZoneUntilSetIdle) {
    RIDE_OR_FAIL(1);
    SphereCollider* head = nullptr;
    // The rider carries several hit zones and the one marked Head is wanted. If none is marked,
    // head stays null and the assertion below stops the test before it is dereferenced.
    for (HitDetection* zone : rider().gameObject().getComponentsInChildren<HitDetection>()) {
        if (zone->Head) {
            head = zone->gameObject().getComponent<SphereCollider>();
        }
    }
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->radius(), 0.125f);
    play("after 0 swipe down\n");
    ASSERT_TRUE(runUntil([&] { return rider().IsSliding; }, 30)) << firstProblem();
    // The radius is read a frame after the flag turns, so the test does not depend on both
    // changing within the same frame. The same holds after the slide ends.
    runFrames(1);
    EXPECT_FLOAT_EQ(head->radius(), 0.06f);
    ASSERT_TRUE(runUntil([&] { return !rider().IsSliding; }, 90)) << "the slide ends itself";
    runFrames(1);
    EXPECT_FLOAT_EQ(head->radius(), 0.125f);
}

TEST_F(WholeGameRiderTest, AnUpwardSwipeFlips) {
    RIDE_OR_FAIL(1);
    Animator& animator = *rider().m_Animator;
    play("after 0 swipe up-left\n");
    // The match is anchored at the start of the name, so "RampFlip" states do not pass for a flip
    // made by a swipe.
    ASSERT_TRUE(runUntil(
        [&] { return std::string(animator.currentStateName(0)).rfind("Flip", 0) == 0; }, 30))
        << firstProblem();
    ASSERT_TRUE(runUntil([&] { return rider().ClipInfo == "Jumping"; }, 60));
    EXPECT_TRUE(rider().Float->JumpTrigger) << "the jet ski dips after the jump";
    ASSERT_TRUE(runUntil([&] { return animator.currentStateName(0) == "Riding"; }, 60));
}

TEST_F(WholeGameRiderTest, SteeringSwingsTheRiderAndTheCameraAnchorAsTheWorkedValuesSay) {
    RIDE_OR_FAIL(3);
    // Accelerating holds the slider where the drag leaves it (no drift back to the centre); the
    // pointer is the drag's, so the ride control is held through its operation.
    game().OnMove();
    play("after 0.1 drag @Controller.m_Slider 190\n");
    Controller& controller = *runtime().findObjectOfType<Controller>();
    // The drag lands on the pixel nearest 190.
    ASSERT_TRUE(runUntil([&] { return std::abs(controller.m_Slider->value() - 190) < 0.25f; }, 60))
        << firstProblem();
    // The camera values are derived from the slider, so one more frame lets the controller work
    // from its final position.
    runFrames(1);
    // With the centre at 180, a slider at 190 is 10 degrees off. The tolerances here leave room
    // for the drag landing up to 0.25 away from 190.
    EXPECT_NEAR(controller.CameraValX, 3, 0.1f);
    EXPECT_NEAR(controller.CameraVal, 175, 0.15f);
    EXPECT_NEAR(controller.CameraValZ, 4, 0.1f);
    runFrames(60);
    // The pivot has turned 10 degrees off the centre: the rider, 12 units behind, has swung
    // 12 sin 10 = 2.08 units out, to the side the camera anchor moved 3 units to.
    const Transform& rig = ski().transform();
    // Measuring in the rig's local space takes the rig's own travel and heading out of the result,
    // leaving just the sideways swing. A slider 0.25 too far would give 12 sin 10.25 = 2.14, still
    // inside the 0.15 tolerance.
    const Vector3 offset = rig.inverseTransformPoint(rider().transform().position());
    EXPECT_NEAR(offset.x, 12 * std::sin(math::degreesToRadians(10)), 0.15f);
    EXPECT_NEAR(controller.CameraParent->localPosition().x, 3, 0.2f);
}

TEST_F(WholeGameRiderTest, FloatersBobOnlyOnceTheRideHasStarted) {
    // ride() is not used here because the height has to be sampled on the menu, before the start
    // is clicked.
    start({{"LevelCount", 2}});
    runFrames(1);
    if (AnimationHandler::Instance == nullptr) {
        FAIL() << "the game scene has no riders (content/templates/rig.json holds them)";
    }
    Floater& jetSki = *rider().Float;
    const float menuHeight = jetSki.transform().position().y;
    runFrames(45);
    // Exact equality is meant: over 45 frames, which is 1.5 s, not even a tiny bob may creep in.
    EXPECT_EQ(jetSki.transform().position().y, menuHeight) << "still on the menu";
    play("at 0.1 click #GameHandler.Started\n");
    ASSERT_TRUE(runUntil([&] { return game().StartGame; }, 90));
    // Both bounds begin at the menu height and widen with each frame, so highest - lowest is the
    // full travel over 2 s whatever the phase of the bob.
    float lowest = menuHeight;
    float highest = menuHeight;
    for (int frame = 0; frame < 60; ++frame) {
        runFrames(1);
        lowest = std::min(lowest, jetSki.transform().position().y);
        highest = std::max(highest, jetSki.transform().position().y);
    }
    EXPECT_GT(highest - lowest, 0.05f) << "it bobs once the ride runs";
}

TEST_F(WholeGameRiderTest, ATutorialTriggerFreezesTheGameUntilItsPanelIsDismissed) {
    // The course is kept, since the trigger looked up next is part of the level's population.
    start({{"LevelCount", 0}});
    GameObject* trigger =
        runtime().scenes().activeScene()->findByPath("Levels/Level0/Populated/HoldTutorial");
    if (trigger == nullptr) {
        FAIL() << "the tutorial level has no hold trigger "
                  "(content/templates/levels/level0.json places it)";
    }
    // A stack just before the trigger: its coin is flying when the game freezes.
    GameObject& stack = session->context().loader.loadTemplate("templates/world/stack.json");
    const Vector3 at = trigger->transform().position() - trigger->transform().forward() * 1.5f;
    instantiate(stack, at, trigger->transform().rotation());
    play(
        "at 0.1 click #GameHandler.Started\n"
        "wait click #GameHandler.StartMove\n"
        "after 0.1 press #GameHandler.OnMove\n");
    // A time scale of 0 is not enough by itself: the tutorial level also freezes while it waits
    // for the hand to be pressed. StartGame is still false then, so the pair singles out the
    // trigger's freeze.
    ASSERT_TRUE(runUntil([&] { return runtime().timeScale() == 0 && game().StartGame; }, 600))
        << firstProblem();
    EXPECT_TRUE(isShowing("Canvas/HoldPanel"));
    const Vector3 riderAt = rider().transform().position();
    ASSERT_TRUE(runUntil([&] { return flyingCoins() == 1; }, 10)) << "the coin still comes";
    GameObject* coin = nullptr;
    // The coin is fetched as an object, not just counted, so that its position can be compared
    // across frames that pass while game time stands still.
    for (Transform* child :
         runtime().scenes().activeScene()->findByPath("Canvas")->transform().children()) {
        if (child->gameObject().getComponent<UIPosition>() != nullptr) {
            coin = &child->gameObject();
        }
    }
    ASSERT_NE(coin, nullptr);
    const Vector3 coinAt = coin->transform().position();
    runFrames(5);
    EXPECT_NE(coin->transform().position(), coinAt) << "and flies while the game stands";
    EXPECT_LT(Vector3::distance(rider().transform().position(), riderAt), 1e-4f)
        << "the rider stands still";

    // The script still holds the pointer down on the ride control, so it is released before the
    // panel's button can be clicked.
    play("after 0 release #GameHandler.OnMove\nafter 0.1 click Canvas/HoldPanel/OkButton\n");
    ASSERT_TRUE(runUntil([&] { return runtime().timeScale() == 1; }, 30)) << firstProblem();
    EXPECT_FALSE(isShowing("Canvas/HoldPanel"));
}

}  // namespace
}  // namespace wakeline::testing
