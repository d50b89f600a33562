/*
 * Plays the swipe ride through simulated pointer and key input and reads the result from the
 * rider, its animator, the path follower and the floater. The fixture loads the ride and runs one
 * frame before a test body starts, and its helpers give each press a frame of its own. Touches
 * take two ways: a swipe in open water sets a jump or a slide, while a drag on the steering stick
 * sets the lean, which is the weight of animator layer 1. The remaining tests cover the chase
 * after the follower, the fall into a ragdoll and the jump effects.
 */
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"
#include "game/rider/floater.h"
#include "game/rider/player_controller.h"
#include "platform/path_follower.h"
#include "platform/virtual_joystick.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

// The shipped swipe ride (course, follower, destination, the rider and its controls) copied into
// an otherwise empty scene, as a scene would use it.
class PlayerControllerTest : public RiderFixture {
  protected:
    static constexpr const char* riderPath = "SwipeRide/Rider";

    void SetUp() override {
        loadScene(
            R"([{"name": "SwipeRide", "template": "templates/swipe_rider/swipe_ride.json"}])");
        // Behaviours start after the first frame's physics steps; a press in that frame would
        // reach no rider.
        runFrames(1);
    }

    PlayerController& rider() { return component<PlayerController>(riderPath); }
    Animator& animator() { return component<Animator>(riderPath); }
    PathFollower& follower() { return component<PathFollower>("SwipeRide/Tracker"); }
    Input& input() { return *runtime().system<Input>(); }
    float lean() { return animator().getLayerWeight(1); }
    // Gives access to values that the rider does not expose as fields, such as TargetValue and
    // Middle. The report is built anew on each call, so ask again after running a frame.
    nlohmann::json privateState() {
        nlohmann::json state;
        rider().reportState(state);
        return state;
    }
    // A point away from every widget (the upper half of the screen).
    Vector2 openWater() const { return {540, 1400}; }
    // Worked out from the laid-out widget on each call, in the same screen pixels that the pointer
    // calls take.
    Vector2 stickCentre() {
        return UiLayout::placementOf(find("SwipeRide/Controls/Steering"))->screenRect.center();
    }
    // Half the stick's width counts as full tilt, so an axis of 1 puts the pointer on its edge.
    float stickRadius() {
        return UiLayout::placementOf(find("SwipeRide/Controls/Steering"))->screenRect.width / 2;
    }
    // Press, then release at offset pixels away, each in a frame of its own.
    void swipe(Vector2 from, Vector2 offset) {
        // The frame between press and release lets the rider see the touch begin. The move comes
        // before the release so that both report the same end point.
        input().pointerDown(from);
        runFrames(1);
        input().pointerMove(from + offset);
        input().pointerUp(from + offset);
        runFrames(1);
    }
    // Holds the steering stick (which starts the touch) and tilts it to axis.
    void holdStick(float axis) {
        // The pointer is still down on return. A test that wants the touch to end has to release
        // it itself.
        input().pointerDown(stickCentre());
        runFrames(1);
        tiltStick(axis);
    }
    void tiltStick(float axis) {
        // Measured from the centre, not from where the pointer was, so a tilt of 0.6 after one of
        // 0.4 gives 0.6 and not 1. It needs a pointer that is already down on the stick.
        input().pointerMove(stickCentre() + Vector2{axis * stickRadius(), 0});
        runFrames(1);
    }
};

// Upwards flips only the vertical part, so the sign of the angle means left or right for downward
// swipes too: -25 with upwards false goes down and to the left.
struct SwipeCase {
    const char* name;
    float degreesOffVertical;  // positive: to the right
    bool upwards;
    PlayerController::Swipe expected;
};

class SwipeTest : public PlayerControllerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, OnlySwipesWithin30DegreesOfVerticalCount) {
    const SwipeCase& row = GetParam();
    const float radians = row.degreesOffVertical * std::numbers::pi_v<float> / 180;
    // For 25 degrees upwards this is about (127, 272) pixels, a swipe 300 long. At 90 degrees the
    // vertical part is practically 0, which makes it a sideways swipe.
    const Vector2 offset{std::sin(radians) * 300, std::cos(radians) * 300 * (row.upwards ? 1 : -1)};
    swipe(openWater(), offset);
    EXPECT_EQ(rider().swipeDirection, row.expected);
    EXPECT_EQ(rider().IsSliding, row.expected == PlayerController::Swipe::Down);
    EXPECT_EQ(animator().getBool("IsSlide"), row.expected == PlayerController::Swipe::Down);
    // The slide flag is checked at once, but the jump is read from the animator's state, which
    // gets two more frames to change.
    runFrames(2);
    const std::string_view state = animator().currentStateName();
    EXPECT_EQ(state == "Jump", row.expected == PlayerController::Swipe::Up) << state;
}

// The rows at 25 and 35 degrees lie on either side of the 30 degree limit. The last argument turns
// the row's name into the test's name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Angles, SwipeTest,
    ::testing::Values(SwipeCase{"straightUp", 0, true, PlayerController::Swipe::Up},
                      SwipeCase{"up25Right", 25, true, PlayerController::Swipe::Up},
                      SwipeCase{"up25Left", -25, true, PlayerController::Swipe::Up},
                      SwipeCase{"up35Right", 35, true, PlayerController::Swipe::None},
                      SwipeCase{"up35Left", -35, true, PlayerController::Swipe::None},
                      SwipeCase{"straightDown", 0, false, PlayerController::Swipe::Down},
                      SwipeCase{"down25Left", -25, false, PlayerController::Swipe::Down},
                      SwipeCase{"down35Right", 35, false, PlayerController::Swipe::None},
                      SwipeCase{"sideways", 90, true, PlayerController::Swipe::None}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayerControllerTest, TapsAndSwipesOnTheControlsAreIgnored) {
    swipe(openWater(), {0, 0});
    EXPECT_EQ(rider().swipeDirection, PlayerController::Swipe::None);
    // Straight up would count as a swipe in open water, so only its start on the stick can make
    // the rider ignore it.
    swipe(stickCentre(), {0, 150});  // an upward drag that stays on the stick
    EXPECT_EQ(rider().swipeDirection, PlayerController::Swipe::None);
    swipe(openWater(), {0, 5});  // no minimum length
    EXPECT_EQ(rider().swipeDirection, PlayerController::Swipe::Up);
}

TEST_F(PlayerControllerTest, TheSliderShowsTheLeanAtTheStart) {
    runFrames(1);
    EXPECT_FLOAT_EQ(component<Slider>("SwipeRide/Controls/LeanSlider").value(), lean());
}

struct LeanCase {
    const char* name;
    float axis;
    float weight;
};

class LeanTest : public PlayerControllerTest, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(LeanTest, ATouchLeansFromTheWeightItFoundClampedToZeroAndOne) {
    const LeanCase& row = GetParam();
    // Has to be set before the press, because the touch takes the weight it finds as its Middle
    // and adds the tilt to that.
    rider().SetLayerWeight(0.5f);
    runFrames(1);
    holdStick(row.axis);
    ASSERT_TRUE(rider().TouchStart) << "pressing the stick starts the touch";
    ASSERT_NEAR(component<VirtualJoystick>("SwipeRide/Controls/Steering").horizontal(), row.axis,
                1e-3f);
    EXPECT_NEAR(lean(), row.weight, 1e-3f);
    EXPECT_NEAR(privateState()["TargetValue"].get<float>(), row.weight, 1e-3f);
    EXPECT_NEAR(privateState()["Middle"].get<float>(), 0.5f, 1e-6f);

    // Released at the centre on purpose: the lean must not go back to the middle with the pointer.
    // Middle takes over the reached weight, so the next touch would start from there.
    input().pointerUp(stickCentre());
    runFrames(1);
    EXPECT_FALSE(rider().TouchStart);
    EXPECT_NEAR(lean(), row.weight, 1e-3f) << "the lean stays where the touch left it";
    EXPECT_NEAR(privateState()["Middle"].get<float>(), row.weight, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Axes, LeanTest,
                         ::testing::Values(LeanCase{"clampedAtOne", 0.8f, 1},
                                           LeanCase{"clampedAtZero", -0.8f, 0},
                                           LeanCase{"within", 0.3f, 0.8f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayerControllerTest, ASlideHoldsTheLeanAtZeroAndItsEndRestoresTheSavedLeanForOneFrame) {
    // The touch starts at 0.3, so a tilt of 0.4 gives the 0.7 that is in force when the slide
    // begins.
    rider().SetLayerWeight(0.3f);
    runFrames(1);
    holdStick(0.4f);
    ASSERT_NEAR(lean(), 0.7f, 1e-3f);

    rider().SetSlide();
    runFrames(1);
    EXPECT_FLOAT_EQ(lean(), 0);
    tiltStick(0.6f);
    EXPECT_FLOAT_EQ(lean(), 0) << "touches do not lean during a slide";

    // The stick is still held at 0.6. The first frame after the slide shows the saved 0.7, and
    // only the second goes back to the touch with 0.3 + 0.6 = 0.9.
    rider().SetIdle();
    runFrames(1);
    EXPECT_NEAR(lean(), 0.7f, 1e-3f) << "the lean saved at the slide's start wins this frame";
    runFrames(1);
    EXPECT_NEAR(lean(), 0.9f, 1e-3f);
}

TEST_F(PlayerControllerTest, TheRiderCatchesTheFollowerFirstAndStopsAtTheDestination) {
    runFrames(1);
    EXPECT_FALSE(rider().LevelStart);
    EXPECT_FLOAT_EQ(follower().speed, 0);
    const Vector3 start = find(riderPath).transform().position();

    runFrames(3);
    const Vector3 moved = find(riderPath).transform().position();
    // Height is left out because the rider also carries a floater, which moves it up and down.
    // Three frames are 0.1 s, or five physics steps of 0.02 s, which gives the bound below.
    const float flat = std::hypot(moved.x - start.x, moved.z - start.z);
    EXPECT_GT(flat, 0);
    EXPECT_LE(flat, rider().Speed * 5 * 0.02f + 1e-4f) << "at most Speed per physics step";

    // Stops after 60 frames, or 2 s, so that a rider who never catches up fails the assertion
    // instead of looping forever.
    for (int frame = 0; frame < 60 && !rider().LevelStart; ++frame) {
        runFrames(1);
    }
    ASSERT_TRUE(rider().LevelStart);
    EXPECT_LT(rider().Distance, 1);
    // The follower gets one more frame to take over the rider's speed once LevelStart is set.
    runFrames(1);
    EXPECT_FLOAT_EQ(follower().speed, rider().Speed);

    // Bringing the destination to the follower saves riding the whole course. The rider's Speed
    // drops to 0 first, and the follower's own speed is checked a frame later.
    find("SwipeRide/Destination").transform().setPosition(follower().transform().position());
    runFrames(1);
    EXPECT_FLOAT_EQ(rider().Speed, 0);
    runFrames(1);
    EXPECT_FLOAT_EQ(follower().speed, 0);
}

TEST_F(PlayerControllerTest, TheRiderTurnsTowardsTheFollowerAndKeepsItsHeadingWhenOnIt) {
    Transform& self = find(riderPath).transform();
    // Without speed the rider stays where it is put, so the frames below show the turning alone.
    rider().Speed = 0;
    // The follower places itself on its course every frame, so the rider is moved instead.
    self.setPosition(follower().transform().position() - Vector3{10, 0, 0});
    runFrames(15);
    // The rider stands 10 units back along x, so the follower lies along +x and a finished turn
    // gives a forward x close to 1.
    EXPECT_GT(self.forward().x, 0.9f) << "turned to face the follower off to its right";
    EXPECT_NEAR(self.forward().y, 0, 1e-4f) << "turning stays level";

    const Quaternion heading = self.rotation();
    const Vector3 onIt = follower().transform().position();
    // Same x and z as the follower but the rider's own height, so no level direction is left to
    // turn towards.
    self.setPosition({onIt.x, self.position().y, onIt.z});
    runFrames(5);
    EXPECT_LT(Quaternion::angle(self.rotation(), heading), 0.01f)
        << "with nowhere to turn to the rider keeps its heading";
}

TEST_F(PlayerControllerTest, TheSpaceKeyThrowsTheRiderOffAlongItsForwardAxisOnly) {
    runFrames(20);
    // Taken before the key is pressed, as the heading the push should follow. The fall switches
    // the rider's object off.
    const Vector3 forward = find(riderPath).transform().forward();
    auto* riderSkin = find(riderPath).getComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(riderSkin, nullptr);
    const auto suit = engine.assets.load<Texture2D>("textures/riders/suit_4.png");
    // Put on the rider just before the fall, so that the comparison at the end can tell a copied
    // look from the ragdoll template's own.
    const Color tone{0.9f, 0.2f, 0.3f, 1};
    riderSkin->material()->setMainTexture(suit);
    riderSkin->material()->setColor(tone);
    input().keyDown(Key::space);
    runFrames(1);
    EXPECT_TRUE(rider().IsFall);
    EXPECT_FALSE(find(riderPath).activeSelf());

    GameObject* ragdoll = runtime().findObjectByName("Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    int parts = 0;
    for (Rigidbody* part : ragdoll->getComponentsInChildren<Rigidbody>()) {
        // The search can also return a body on the ragdoll's root. The push is checked on the
        // parts below it only.
        if (&part->gameObject() == ragdoll) {
            continue;
        }
        ++parts;
        const Vector3 velocity = part->velocity();
        EXPECT_NEAR(velocity.x, forward.x * 7.5f, 0.2f);
        EXPECT_NEAR(velocity.z, forward.z * 7.5f, 0.2f);
        // Only an upper bound, since gravity may already have pulled the part down within the
        // frame.
        EXPECT_LT(velocity.y, 0.5f) << "no upward part in the push";
    }
    EXPECT_GT(parts, 0);

    // The ragdoll wears the rider's skin.
    const auto* bodySkin = ragdoll->getComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(bodySkin, nullptr);
    EXPECT_EQ(bodySkin->sharedMaterial()->mainTexture(), suit);
    EXPECT_EQ(bodySkin->sharedMaterial()->color(), tone);

    input().keyUp(Key::space);
    // A straight upward swipe that a riding rider answers with Up, so None here comes from the
    // fall.
    swipe(openWater(), {0, 300});
    EXPECT_EQ(rider().swipeDirection, PlayerController::Swipe::None)
        << "the fallen rider reads no swipes";
}

TEST_F(PlayerControllerTest, WithoutARagdollTemplateTheRiderRidesOn) {
    // Die needs a template to replace the rider with. Without one it must leave everything as it
    // was: no fall, the rider still active and no ragdoll in the scene.
    rider().Ragdoll = nullptr;
    rider().Die(Vector3::forward());
    EXPECT_FALSE(rider().IsFall);
    EXPECT_TRUE(find(riderPath).activeSelf());
    EXPECT_EQ(runtime().findObjectByName("Ragdoll"), nullptr);
}

TEST_F(PlayerControllerTest, TheJumpingClipStartsOneDiveOfTheFloaterAndHidesTheSpray) {
    runFrames(1);
    Floater& floater = component<Floater>(riderPath);
    // The clip is started directly, with no swipe, so the reaction must come from the rider
    // noticing which clip is playing.
    animator().play("Jumping");
    runFrames(1);
    EXPECT_EQ(rider().ClipInfo, "Jumping");
    EXPECT_TRUE(rider().TempAction);
    EXPECT_TRUE(floater.JumpTrigger);
    EXPECT_FALSE(find("SwipeRide/Rider/Spray").activeSelf());

    runFrames(30);  // 1.0 s: the clip has ended, its landing put the spray back
    // The rider's action ends with the clip while the floater's dive runs on by its own time, so
    // the two flags must not be taken for one.
    EXPECT_FALSE(rider().TempAction);
    EXPECT_TRUE(find("SwipeRide/Rider/Spray").activeSelf());
    EXPECT_TRUE(floater.JumpTrigger) << "a dive lasts at least 1.25 s";
    runFrames(65);  // 3.2 s in all
    EXPECT_FALSE(floater.JumpTrigger) << "and at most 3 s";
}

TEST_F(PlayerControllerTest, JumpEffectsAppearAtBothJumpPositionsWithoutAParent) {
    runFrames(1);
    // Called with false first, so that the active spray below can be put down to
    // JumpParticleStart.
    rider().LoopParticleState(false);
    rider().JumpParticleStart();
    EXPECT_TRUE(find("SwipeRide/Rider/Spray").activeSelf());
    int copies = 0;
    for (const auto& object : runtime().scenes().activeScene()->objects()) {
        // Only objects without a parent count as the effects made here. A splash that hangs under
        // another object is passed over.
        if (object->name() != "Splash" || object->transform().parent() != nullptr) {
            continue;
        }
        ++copies;
        const Vector3 at = object->transform().position();
        const Vector3 left = find("SwipeRide/Rider/JumpPointL").transform().position();
        const Vector3 right = find("SwipeRide/Rider/JumpPointR").transform().position();
        EXPECT_TRUE(Vector3::distance(at, left) < 1e-4f || Vector3::distance(at, right) < 1e-4f);
    }
    EXPECT_EQ(copies, 2);
}

}  // namespace
}  // namespace wakeline::testing
