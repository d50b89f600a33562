/*
 * Drives the controller through the slider, the swipes and the ride's flags, and checks the camera
 * rig it moves: the pivot turns with the slider while the anchor shifts, yaws and rolls. The
 * slider drifts towards 180 by itself, so tests that need a fixed value set BoostSpeed first.
 * step() ties one frame to one physics step of 0.02 s, which makes each easing step computable.
 * Before startRide() the rig and the swipes do nothing, while the slider's drift and the camera
 * bands already work.
 */
#include "game/flow/controller.h"
#include "engine/input/input.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

// Speed 4 and the pitch of 12 return in the easing checks below; the ids "anchor" and "slider"
// belong to objects of the rider scene.
constexpr const char* steering = R"({"type": "Controller", "fields": {
  "CameraParent": {"ref": "anchor"}, "m_Slider": {"ref": "slider"}, "Speed": 4,
  "CameraPos": [0, 5, 28], "CameraRot": [12, 0, 0]}})";

class ControllerTest : public RiderSceneTest {
  protected:
    void SetUp() override { loadRider("", "", "", steering); }
    Controller& controller() { return component<Controller>("Rig/Pivot"); }
    Transform& pivot() { return find("Rig/Pivot").transform(); }
    Transform& anchor() { return find("Rig/Anchor").transform(); }
    // One frame of one physics step.
    void step() { runFrames(1, 0.02f); }
    // Press, move and release each get a frame of their own, so the input passes through all three
    // phases. Positive y is up.
    void swipe(Vector2 movement) {
        Input& input = *runtime().system<Input>();
        const Vector2 from{540, 900};
        input.pointerDown(from);
        step();
        input.pointerMove(from + movement);
        step();
        input.pointerUp(from + movement);
        step();
    }
};

TEST_F(ControllerTest, WorkedCameraValues) {
    startRide();
    ski().BoostSpeed = true;  // holds the slider where it is put
    // With d = slider - 180, sideways is 0.3 d, yaw is 180 - d / 2 and roll is 0.4 d. For 190, d
    // is 10, giving 3, 175 and 4.
    const struct {
        float slider, sideways, yaw, roll;
    } cases[] = {{190, 3, 175, 4}, {170, -3, 185, -4}, {180, 0, 180, 0}, {200, 6, 170, 8}};
    for (const auto& sample : cases) {
        slider().setValue(sample.slider);
        step();
        EXPECT_FLOAT_EQ(controller().CameraValX, sample.sideways) << sample.slider;
        EXPECT_FLOAT_EQ(controller().CameraVal, sample.yaw) << sample.slider;
        EXPECT_FLOAT_EQ(controller().CameraValZ, sample.roll) << sample.slider;
    }
}

TEST_F(ControllerTest, PivotAndAnchorEaseTowardsTheSteeringEveryPhysicsStep) {
    startRide();
    ski().BoostSpeed = true;
    // Held for a few steps, then moved: the aims follow the slider's new place.
    const struct {
        float slider, sideways, yaw, roll;
    } holds[] = {{195, 4.5f, 172.5f, 6}, {165, -4.5f, 187.5f, -6}};
    for (const auto& hold : holds) {
        slider().setValue(hold.slider);
        for (int frame = 0; frame < 3; ++frame) {
            const Quaternion turn = pivot().localRotation();
            const Vector3 place = anchor().localPosition();
            const Quaternion look = anchor().localRotation();
            const float t = 0.02f;
            // The step sinks the height first (no ramp); the frame's clamps come after it.
            const Vector3 band = controller().CameraPos;
            // A height of 5 is first lowered to 4.98, and that is the aim; at 3.5 it no longer
            // sinks.
            const Vector3 target{hold.sideways, band.y > 3.5f ? band.y - t : band.y, band.z};
            step();
            // The pivot covers 4 * 0.02 = 0.08 of the way to the slider's angle. The anchor below
            // is slower by 1.25 and covers 0.064 of its way.
            EXPECT_TRUE(Quaternion::approximatelyEqual(
                pivot().localRotation(),
                Quaternion::lerp(turn, Quaternion::angleAxis(hold.slider, Vector3::up()), 4 * t),
                1e-3f))
                << hold.slider;
            EXPECT_NEAR(Vector3::distance(anchor().localPosition(),
                                          Vector3::lerp(place, target, 4 / 1.25f * t)),
                        0, 1e-4)
                << hold.slider;
            EXPECT_TRUE(Quaternion::approximatelyEqual(
                anchor().localRotation(),
                Quaternion::lerp(look, Quaternion::fromEuler(12, hold.yaw, hold.roll),
                                 4 / 1.25f * t),
                1e-3f))
                << hold.slider;
        }
    }
}

TEST_F(ControllerTest, SliderDriftsBackToTheCentre) {
    // The step per frame is 0.5 normally, 0 when boosting, 0.75 once completed and 0.25 with both.
    // Between 180 and 181 the slider rests: 179.9 goes up to 180.4 and stays, 181.2 goes down to
    // 180.7 and stays, and 180.99 does not move.
    const struct {
        float start;
        bool completed, boost;
        float afterOneFrame, afterTwoFrames;
    } cases[] = {
        {185, false, false, 184.5f, 184},       {185, false, true, 185, 185},
        {185, true, true, 184.75f, 184.5f},     {185, true, false, 184.25f, 183.5f},
        {175, true, false, 175.75f, 176.5f},    {179.9f, false, false, 180.4f, 180.4f},
        {181.2f, false, false, 180.7f, 180.7f}, {180.99f, true, false, 180.99f, 180.99f},
    };
    for (const auto& sample : cases) {
        game().LevelCompleted = sample.completed;
        ski().BoostSpeed = sample.boost;
        slider().setValue(sample.start);
        step();
        EXPECT_NEAR(slider().value(), sample.afterOneFrame, 1e-4) << sample.start;
        step();
        EXPECT_NEAR(slider().value(), sample.afterTwoFrames, 1e-4) << sample.start;
    }
}

TEST_F(ControllerTest, CameraBandsForCruisingAndAccelerating) {
    // Height and distance start too low for cruising and are raised in one frame; for boosting
    // they start too high and are lowered.
    controller().CameraPos = {0, 2, 20};
    step();
    EXPECT_FLOAT_EQ(controller().CameraPos.y, 5);
    EXPECT_FLOAT_EQ(controller().CameraPos.z, 28);
    ski().BoostSpeed = true;
    controller().CameraPos = {0, 9, 40};
    step();
    EXPECT_FLOAT_EQ(controller().CameraPos.y, 3.5f);
    EXPECT_FLOAT_EQ(controller().CameraPos.z, 25);
}

TEST_F(ControllerTest, HeightRisesOverRampsAndSinksOtherwiseWithinTheBands) {
    startRide();
    const float t = runtime().time().deltaTime;
    controller().CameraPos.y = 4;
    rider().Parabola = true;
    // Called directly, without a frame, so the band clamps do not step in: cruising would lift a
    // height of 4 to 5.
    controller().Move();
    EXPECT_FLOAT_EQ(controller().CameraPos.y, 4 + t);
    controller().CameraPos.y = 5;
    controller().Move();
    EXPECT_FLOAT_EQ(controller().CameraPos.y, 5) << "no rise at or above 5";
    rider().Parabola = false;
    controller().Move();
    EXPECT_FLOAT_EQ(controller().CameraPos.y, 5 - t);
    controller().CameraPos.y = 3.5f;
    controller().Move();
    EXPECT_FLOAT_EQ(controller().CameraPos.y, 3.5f) << "no sinking at or below 3.5";
}

TEST_F(ControllerTest, NothingMovesBeforeTheRideOrAfterAFall) {
    slider().setValue(200);
    // Keeps the slider at 200, so the pivot has somewhere to turn and it is the missing ride that
    // holds it.
    ski().BoostSpeed = true;
    runFrames(10, 0.02f);
    EXPECT_EQ(pivot().localRotation(), Quaternion::identity());
    EXPECT_EQ(anchor().localPosition(), Vector3::zero());

    startRide();
    EXPECT_NE(pivot().localRotation(), Quaternion::identity());
    // The slider still points at 200, so it is the fall that stops the rig; clearing it lets the
    // pivot move again.
    rider().IsFall = true;
    const Quaternion held = pivot().localRotation();
    runFrames(10, 0.02f);
    EXPECT_EQ(pivot().localRotation(), held);

    rider().IsFall = false;
    game().LevelCompleted = true;
    runFrames(1, 0.02f);
    EXPECT_NE(pivot().localRotation(), held) << "the rig keeps steering after completion";
}

TEST_F(ControllerTest, UpwardSwipesJumpOnceAndDownwardSwipesSlide) {
    startRide();
    // Swipes as wide as they are high still count as upward.
    for (Vector2 movement : {Vector2{0, 300}, Vector2{-300, 300}, Vector2{300, 300}}) {
        // Both traces of the last jump are cleared, so each swipe has to leave its own.
        animator().setFloat("FlipID", 0);
        jumpSource().stop();
        swipe(movement);
        EXPECT_NE(animator().getFloat("FlipID"), 0) << movement.x;
        EXPECT_TRUE(jumpSource().isPlaying()) << movement.x;
        runFrames(60);  // the flip and its landing
    }
    EXPECT_FALSE(rider().IsSliding);
    swipe({0, -300});
    EXPECT_TRUE(rider().IsSliding);
}

TEST_F(ControllerTest, SwipesAreIgnoredBeforeTheRideAndAfterCompletion) {
    swipe({0, 300});
    EXPECT_FLOAT_EQ(animator().getFloat("FlipID"), 0);
    startRide();
    game().LevelCompleted = true;
    swipe({0, 300});
    swipe({0, -300});
    EXPECT_FLOAT_EQ(animator().getFloat("FlipID"), 0);
    EXPECT_FALSE(rider().IsSliding);
}

}  // namespace
}  // namespace wakeline::testing
