/*
 * Checks how the rider's per-frame logic and its stunt calls show up in the animator, the spray
 * objects, the jump sound and the jet ski. A test loads the scene with loadRider, sets flags or
 * the slider or calls a stunt, advances time with runFrames and reads the result; tests that need
 * a ride in progress call startRide after loading. SetJumping, Action and SetSlide change their
 * flags at once, while the animator needs frames to reach a new state, so the order of calls and
 * frames matters. The frame counts rest on a frame of 1/30 s.
 */
#include <set>

#include "engine/input/input.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

using AnimationHandlerTest = RiderSceneTest;

TEST_F(AnimationHandlerTest, RegistersAsTheRiderOfTheLevel) {
    loadRider();
    // Instance is set by loading alone, before a frame has run, while the ski's PlayerController
    // is read only after one. Once the scenes are unloaded the handle must read as empty, so
    // rider() is not used past that point.
    EXPECT_EQ(AnimationHandler::Instance.get(), &rider());
    runFrames(1);
    EXPECT_EQ(ski().PlayerController.get(), &rider());
    runtime().scenes().unloadAll();
    EXPECT_FALSE(AnimationHandler::Instance);
}

TEST_F(AnimationHandlerTest, LeanAndLayerWeightFollowTheSlider) {
    loadRider();
    // Speed is (slider - 168) / 24 without clamping: 174 gives 6 / 24 = 0.25, 150 gives -0.75 and
    // 210 gives 1.75. Layer 1 gets weight 0.075 while Speed lies from 0.25 to 0.75, both ends
    // included; 173 and 187 sit one step outside and get 0.
    const struct {
        float slider;
        float speed;
        float layerWeight;
    } cases[] = {
        {168, 0, 0},         {173, 0.2083333f, 0}, {174, 0.25f, 0.075f},
        {180, 0.5f, 0.075f}, {186, 0.75f, 0.075f}, {187, 0.7916667f, 0},
        {192, 1, 0},         {150, -0.75f, 0},     {210, 1.75f, 0},
    };
    for (const auto& sample : cases) {
        slider().setValue(sample.slider);
        runFrames(1);
        EXPECT_FLOAT_EQ(rider().Speed, sample.speed) << sample.slider;
        EXPECT_FLOAT_EQ(animator().getFloat("Speed"), sample.speed) << sample.slider;
        EXPECT_FLOAT_EQ(animator().getLayerWeight(1), sample.layerWeight) << sample.slider;
    }
    // Slider 180 earns weight 0.075 in the table above, so a 0 here can come only from IsSliding.
    slider().setValue(180);
    rider().IsSliding = true;
    runFrames(1);
    EXPECT_FLOAT_EQ(animator().getLayerWeight(1), 0) << "no balancing layer while sliding";
}

TEST_F(AnimationHandlerTest, BoostBlendClosesAFifthOfTheGapPerFrame) {
    loadRider();
    ski().BoostSpeed = true;
    // Each frame adds a fifth of what is left to 1: 0.2, then 0.2 + 0.8 * 0.2 = 0.36, then 0.36 +
    // 0.64 * 0.2 = 0.488.
    for (float expected : {0.2f, 0.36f, 0.488f}) {
        runFrames(1);
        EXPECT_FLOAT_EQ(rider().BlendSpeed, expected);
        EXPECT_FLOAT_EQ(animator().getFloat("Blend"), expected);
    }
    // Without the boost the blend heads for 0 at the same rate, so one frame leaves 0.488 * 0.8 =
    // 0.3904.
    ski().BoostSpeed = false;
    runFrames(1);
    EXPECT_FLOAT_EQ(rider().BlendSpeed, 0.488f * 0.8f);
}

TEST_F(AnimationHandlerTest, CompletedLevelRelaxesTheRider) {
    loadRider();
    startRide();
    ski().BoostSpeed = true;
    runFrames(3);
    // Slider 150 would give Speed -0.75 and no layer weight in normal riding, so the neutral 0.5
    // and 0.075 below prove that completion overrides the slider.
    slider().setValue(150);
    game().LevelCompleted = true;
    const float blend = rider().BlendSpeed;
    runFrames(1);
    EXPECT_FLOAT_EQ(animator().getFloat("Speed"), 0.5f);
    EXPECT_FLOAT_EQ(animator().getLayerWeight(1), 0.075f);
    EXPECT_FLOAT_EQ(rider().BlendSpeed, blend * 0.8f) << "the boost blend decays though held";
    EXPECT_FALSE(sprayShown());
}

TEST_F(AnimationHandlerTest, SprayWaitsForTheRideAndIsSwitchedOnOnce) {
    loadRider();
    // Switched on by hand so that the frame has something to undo.
    find("Rig/Pivot/JetSki/Rider/Spray").setActive(true);
    runFrames(1);
    EXPECT_FALSE(sprayShown()) << "off every frame before the ride";
    startRide();
    EXPECT_TRUE(sprayShown());
    // Hiding the spray by hand tells a single switch-on at the start from one repeated every
    // frame, which would bring it back within the five frames.
    find("Rig/Pivot/JetSki/Rider/Spray").setActive(false);
    runFrames(5);
    EXPECT_FALSE(sprayShown()) << "switched on at the start only";
}

TEST_F(AnimationHandlerTest, SwipeFlipPicksAVariantAndHidesTheWhiteSpray) {
    loadRider();
    startRide();
    rider().SetJumping();
    // The flip number, the sound and the hidden white spray are in place when SetJumping returns,
    // so they are read before a frame runs. IsDive staying false separates this flip from the ramp
    // flip of Action.
    const float flip = animator().getFloat("FlipID");
    EXPECT_TRUE(flip == 1 || flip == 2 || flip == 3) << flip;
    EXPECT_TRUE(jumpSource().isPlaying());
    EXPECT_FALSE(whiteSprayShown());
    EXPECT_FALSE(animator().getBool("IsDive"));
    runFrames(2);  // the transition, then the crossfade past half-way
    EXPECT_EQ(animator().currentStateName(0), "Flip" + std::to_string(static_cast<int>(flip)));
}

TEST_F(AnimationHandlerTest, FlipVariantsAreAllDrawn) {
    loadRider();
    std::set<float> drawn;
    // If the three variants are equally likely, the chance that 60 draws miss one is about 3 *
    // (2/3)^60, less than one in a billion.
    for (int jump = 0; jump < 60; ++jump) {
        rider().SetJumping();
        drawn.insert(animator().getFloat("FlipID"));
    }
    EXPECT_EQ(drawn, (std::set<float>{1, 2, 3}));
}

TEST_F(AnimationHandlerTest, SwipeUpOverARampDoesNothing) {
    loadRider();
    startRide();
    // Parabola must stop the call before its first effect: FlipID keeps 0, the sound stays silent
    // and the white spray stays visible.
    rider().Parabola = true;
    rider().SetJumping();
    EXPECT_FALSE(jumpSource().isPlaying());
    EXPECT_FLOAT_EQ(animator().getFloat("FlipID"), 0);
    EXPECT_TRUE(whiteSprayShown());
    runFrames(1);
    EXPECT_EQ(animator().currentStateName(0), "Riding");
}

TEST_F(AnimationHandlerTest, RampFlipOnceWhileDiving) {
    loadRider();
    startRide();
    rider().Action();
    EXPECT_TRUE(animator().getBool("IsDive"));
    EXPECT_TRUE(jumpSource().isPlaying());
    EXPECT_FALSE(whiteSprayShown());
    const float flip = animator().getFloat("FlipID");
    runFrames(2);
    // IsDive sends the animator to the RampFlip states instead of the Flip ones, with the same
    // FlipID choosing the number.
    EXPECT_EQ(animator().currentStateName(0), "RampFlip" + std::to_string(static_cast<int>(flip)));

    // Leaving a second ramp mid-flip: a new variant and hidden spray, no flip and no sound.
    jumpSource().stop();
    // With the sound stopped and the spray shown again, what the checks below find must come from
    // the repeated Action calls.
    find("Rig/Pivot/JetSki/Rider/WhiteSpray").setActive(true);
    std::set<float> drawn;
    for (int ramp = 0; ramp < 30; ++ramp) {
        rider().Action();
        drawn.insert(animator().getFloat("FlipID"));
    }
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_FALSE(jumpSource().isPlaying());
    EXPECT_FALSE(whiteSprayShown());
    EXPECT_TRUE(animator().getBool("IsDive"));
}

TEST_F(AnimationHandlerTest, ResetActionEndsTheRampFlipWithADiveBounce) {
    loadRider();
    startRide();
    rider().Action();
    rider().ResetAction();
    EXPECT_FALSE(animator().getBool("IsDive"));
    EXPECT_FLOAT_EQ(animator().getFloat("FlipID"), 0);
    EXPECT_TRUE(whiteSprayShown());
    EXPECT_TRUE(jetSki().JumpTrigger);
    // The length of a dive varies, so the flag is read just outside both limits: 36 frames are 1.2
    // s, and 36 + 25 = 61 frames are 2.03 s.
    runFrames(36);  // 1.2 s
    EXPECT_TRUE(jetSki().JumpTrigger) << "a dive lasts at least 1.25 s";
    runFrames(25);  // 2.03 s
    EXPECT_FALSE(jetSki().JumpTrigger) << "and at most 2 s";
}

TEST_F(AnimationHandlerTest, OverlappingDivesShareTheFlagAndTheFirstToEndClearsIt) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        // Seeding before the load makes each pass repeatable, and four seeds try several dive
        // lengths.
        runtime().random().setSeed(seed);
        loadRider();
        startRide();
        rider().ResetAction();
        runFrames(15);  // 0.5 s
        rider().ResetAction();
        // Counts from the start of the first dive, hence the 15 frames already run. The cap of 200
        // ends the loop if the flag never clears.
        int framesSet = 15;
        while (jetSki().JumpTrigger && framesSet < 200) {
            runFrames(1);
            ++framesSet;
        }
        // The first dive ends between 1.25 and 2 s; the second could only end after 1.75 s.
        EXPECT_GE(framesSet, 37) << seed;
        // At 30 frames a second, 1.25 to 2 s is 37.5 to 60 frames. The second dive starts at frame
        // 15 and could last until frame 75, so this limit also shows that the flag does not wait
        // for it.
        EXPECT_LE(framesSet, 61) << seed;
        // The second dive may still be running here; it must not set the flag again.
        runFrames(20);
        EXPECT_FALSE(jetSki().JumpTrigger) << seed;
    }
}

TEST_F(AnimationHandlerTest, SlideIsRefusedOverARampAndWhileSliding) {
    loadRider();
    startRide();
    rider().Parabola = true;
    rider().SetSlide();
    EXPECT_FALSE(rider().IsSliding);
    EXPECT_FALSE(animator().getBool("IsSlide"));

    rider().Parabola = false;
    rider().SetSlide();
    EXPECT_TRUE(rider().IsSliding);
    EXPECT_TRUE(animator().getBool("IsSlide"));
    EXPECT_FALSE(whiteSprayShown());
    // The first slide hid the white spray, so showing it by hand reveals whether the second
    // request runs the same steps again.
    find("Rig/Pivot/JetSki/Rider/WhiteSpray").setActive(true);
    rider().SetSlide();
    EXPECT_TRUE(whiteSprayShown()) << "a second slide request is ignored";

    // A slide has two flags: IsSlide drives the animation and IsSliding refuses new slides.
    // SetIdle is what clears the second one and brings the white spray back.
    rider().RemoveSlide();
    EXPECT_FALSE(animator().getBool("IsSlide"));
    EXPECT_TRUE(rider().IsSliding) << "RemoveSlide clears the animation flag only";
    rider().SetIdle();
    EXPECT_FALSE(rider().IsSliding);
    EXPECT_TRUE(whiteSprayShown());
}

TEST_F(AnimationHandlerTest, SlideEndsByItself) {
    loadRider();
    startRide();
    rider().SetSlide();
    runFrames(3);
    EXPECT_EQ(animator().currentStateName(0), "Slide");
    runFrames(38);  // 1.33 s: the clip has cleared its flag and called SetIdle
    EXPECT_FALSE(rider().IsSliding);
    EXPECT_FALSE(animator().getBool("IsSlide"));
    EXPECT_TRUE(whiteSprayShown());
    runFrames(10);
    EXPECT_EQ(animator().currentStateName(0), "Riding");
}

TEST_F(AnimationHandlerTest, SwipeFlipLandsWithASplashAndTheSprayBack) {
    loadRider();
    startRide();
    rider().SetJumping();
    // The landing clip follows the flip without a further call. The assertion after it stops the
    // test if the clip is not reached, since the later checks would then mean nothing.
    runUntilClip("Jumping");
    ASSERT_EQ(rider().ClipInfo, "Jumping");
    EXPECT_TRUE(rider().TempAction);
    EXPECT_FALSE(sprayShown()) << "ride spray off as the landing starts";
    EXPECT_TRUE(jetSki().JumpTrigger) << "the dive bounce runs";

    runUntilClip("Jumping", false);
    EXPECT_FALSE(rider().TempAction);
    EXPECT_TRUE(sprayShown());
    EXPECT_TRUE(whiteSprayShown());
    EXPECT_TRUE(find("Game/Rain").activeSelf()) << "the landing starts the rain";
    // GroundDetect adds two splashes a call, so a landing handled twice would leave four.
    int splashes = 0;
    for (Transform* child : find("Rig/Pivot/JetSki/Rider").transform().children()) {
        splashes += child->gameObject().name() == "Splash";
    }
    EXPECT_EQ(splashes, 2);
}

TEST_F(AnimationHandlerTest, JumpingLatchRunsOncePerStretchOfTheClip) {
    loadRider();
    startRide();
    rider().SetJumping();
    runUntilClip("Jumping");
    ASSERT_EQ(rider().ClipInfo, "Jumping");
    // Entering the clip turned this spray off. Shown by hand, it would vanish in the next frame if
    // the entry actions ran again.
    find("Rig/Pivot/JetSki/Rider/Spray").setActive(true);
    runFrames(1);
    ASSERT_EQ(rider().ClipInfo, "Jumping");
    EXPECT_TRUE(sprayShown()) << "the entry actions do not repeat within the clip";
}

TEST_F(AnimationHandlerTest, GroundDetectPlacesTwoSplashesAboveTheRider) {
    loadRider();
    Transform& riderTransform = find("Rig/Pivot/JetSki/Rider").transform();
    // The splashes belong 1 above and 0.25 ahead of the rider: -0.025 + 1 = 0.975 and 7 + 0.25 =
    // 7.25. A position away from the origin exposes an offset that ignores the rider.
    riderTransform.setPosition({3, -0.025f, 7});
    rider().GroundDetect();
    std::vector<Transform*> splashes;
    for (Transform* child : riderTransform.children()) {
        if (child->gameObject().name() == "Splash") {
            splashes.push_back(child);
        }
    }
    ASSERT_EQ(splashes.size(), 2u);
    for (Transform* splash : splashes) {
        const Vector3 position = splash->position();
        EXPECT_NEAR(position.x, 3, 1e-5);
        EXPECT_NEAR(position.y, 0.975f, 1e-5);
        EXPECT_NEAR(position.z, 7.25f, 1e-5);
        EXPECT_TRUE(Quaternion::approximatelyEqual(splash->rotation(),
                                                   Quaternion::fromEuler(-90, 0, 0), 1e-3f));
    }
    EXPECT_TRUE(find("Game/Rain").activeSelf());
}

TEST_F(AnimationHandlerTest, RampClimbTiltAndReturnToRidingHeight) {
    loadRider();
    jetSki().frequency = 0;  // no bobbing under the rider
    startRide();
    Transform& self = find("Rig/Pivot/JetSki/Rider").transform();
    // Both flags together mean climbing. The rider rises 3.5 units a second, about 0.117 a frame,
    // and each frame the tilt covers 5 / 30, a sixth, of what is left to -6 degrees of pitch.
    rider().Parabola = true;
    rider().OnRamp = true;
    const float dt = 1.0f / 30;
    for (int frame = 0; frame < 10; ++frame) {
        const float before = self.position().y;
        const Quaternion tiltBefore = self.localRotation();
        runFrames(1);
        EXPECT_NEAR(self.position().y - before, 3.5f * dt, 1e-5) << frame;
        EXPECT_TRUE(Quaternion::approximatelyEqual(
            self.localRotation(),
            Quaternion::lerp(tiltBefore, Quaternion::fromEuler(-6, 0, 0), 5 * dt), 1e-3f));
    }
    // With Parabola still set and OnRamp cleared, neither height nor tilt may be touched, so the
    // tilt is compared exactly.
    rider().OnRamp = false;
    const float airborne = self.position().y;
    const Quaternion airborneTilt = self.localRotation();
    runFrames(5);
    EXPECT_FLOAT_EQ(self.position().y, airborne) << "airborne: the animation alone moves it";
    EXPECT_EQ(self.localRotation(), airborneTilt);

    // Afterwards each frame closes 3 / 30, a tenth, of the gap to the riding height of -0.025.
    // From a height of 1 the first step would be 0.1025 down, to 0.8975.
    rider().ResetParabola();
    for (int frame = 0; frame < 5; ++frame) {
        const float before = self.position().y;
        runFrames(1);
        EXPECT_NEAR(self.position().y, before + (-0.025f - before) * 3 * dt, 1e-5) << frame;
    }
}

TEST_F(AnimationHandlerTest, KeypadEnterPerformsTheRampStuntEvenAfterCompletion) {
    loadRider();
    game().LevelCompleted = true;
    // The key goes down before the frame so that this frame's update sees it. IsDive is the flag
    // that Action sets, so it marks the stunt.
    runtime().system<Input>()->keyDown(Key::keypadEnter);
    runFrames(1);
    EXPECT_TRUE(animator().getBool("IsDive"));
}

}  // namespace
}  // namespace wakeline::testing
