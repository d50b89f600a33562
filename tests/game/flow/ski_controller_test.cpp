/*
 * Drives the ski controller on a straight or bent course and checks speed, sounds, tow line and
 * level end against hand-computed values per frame. The controller passes its speed to a path
 * follower that runs ahead along the course, and the rig chases that follower. The follower is
 * held until the rig has caught up, and the destination is measured from it. GameHandler's flags
 * switch between waiting, riding, failed and completed. The rig is built asleep and must be fully
 * wired before it is woken.
 */
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"
#include "game/rider/animation_handler.h"
#include "game/wire/line.h"
#include "platform/path_follower.h"
#include "tests/game/flow/flow_fixture.h"

namespace wakeline::testing {
namespace {

// A straight course of 2000 units along +z with its follower, a rig just behind the follower, the
// three sounds, the speed lines and the tow line, and a bare GameHandler for the phase flags.
class SkiControllerTest : public FlowFixture {
  protected:
    GameHandler& game = object("GameHandler").addComponent<GameHandler>();
    PathCurve& course = object("Course").addComponent<PathCurve>();
    PathFollower& follower = object("Tracker").addComponent<PathFollower>();
    GameObject& destination = object("Destination");
    // Asleep from the start, so the controller wakes only after the constructor and the test have
    // set its fields. It is declared before the members below because they take it as their
    // parent.
    GameObject& rig = dormant("Rig");
    GameObject& warpSpeed = dormant("WarpSpeed", &rig.transform());
    GameObject& towLineObject = dormant("TowLine", &rig.transform());
    AudioSource& engineStart = sound("EngineStart", "sounds/engine_start.wav");
    AudioSource& engineLoop = sound("EngineLoop", "sounds/engine_loop.wav");
    AudioSource& skiSound = sound("SkiSound", "sounds/water_loop.wav");
    SkiController& ski = rig.addComponent<SkiController>();

    SkiControllerTest() {
        course.setControlPoints({{0, 0, 0}, {0, 0, 2000}});
        follower.pathCurve = &course;
        destination.transform().setPosition({0, 0, 2000});
        // Half a unit behind the follower, close enough to count as caught up at once.
        rig.transform().setPosition({0, 0, -0.5f});
        towLineObject.addComponent<LineRenderer>();
        ski.m_PathTracker = &follower;
        ski.Destination = &destination.transform();
        ski.Speed = 12;
        ski.MinSpeed = 12;
        ski.MaxSpeed = 30;
        ski.EngineStart = &engineStart;
        ski.EngineLoop = &engineLoop;
        ski.SkiSound = &skiSound;
        ski.WarpSpeed = &warpSpeed;
        ski.LineRender = &towLineObject.addComponent<Line>();
        // Switches on only the tow line's own flag; the rig above it is still asleep.
        towLineObject.setActive(true);
    }

    AudioSource& sound(const std::string& name, const std::string& clip) {
        GameObject& holder = object(name, &rig.transform());
        auto& source = holder.addComponent<AudioSource>();
        // Nothing plays by itself, so isPlaying reports only what the controller started.
        source.playOnAwake = false;
        source.clip = engine.assets.load<AudioClip>(clip);
        return source;
    }
    // The rig wakes and the ride is on; the first frame of the ride finds the rig caught up.
    void ride() {
        rig.setActive(true);
        runFrames(1);
        game.StartGame = true;
        runFrames(1);
    }
};

TEST_F(SkiControllerTest, HoldingRaisesTheSpeedToTheTopAndLettingGoLowersItToCruising) {
    ride();
    ski.OnTouchStart();
    runFrames(15);
    // Holding adds 20 units of speed a second; 15 frames are half a second, so 12 becomes 22.
    EXPECT_NEAR(ski.Speed, 12 + 20 * 0.5f, 1e-3);
    EXPECT_TRUE(warpSpeed.activeSelf());
    EXPECT_EQ(follower.speed, ski.Speed);
    // Without a limit these 20 frames would take the speed from 22 to about 35.
    runFrames(20);
    EXPECT_EQ(ski.Speed, 30) << "held at the top once there";
    ski.OnTouchEnd();
    runFrames(30);
    // Letting go takes off only 2.5 a second, far more slowly than holding adds it.
    EXPECT_NEAR(ski.Speed, 30 - 2.5f, 1e-3);
    EXPECT_FALSE(warpSpeed.activeSelf());
    // From 27.5 down to 12 takes 6.2 s, or 186 frames; the rest show that the speed does not fall
    // further.
    runFrames(300);
    EXPECT_EQ(ski.Speed, 12) << "and stays at cruising";
}

TEST_F(SkiControllerTest, TheLimitIsSetTheFrameAfterItIsCrossed) {
    ski.MaxSpeed = 12.5f;
    ride();
    ski.OnTouchStart();
    runFrames(1);
    // The limit is compared before the step is added: 12 is below 12.5, so the speed goes to 12.67
    // and is set back one frame later.
    EXPECT_NEAR(ski.Speed, 12 + 20.0f / 30, 1e-4) << "one frame may overshoot";
    runFrames(1);
    EXPECT_EQ(ski.Speed, 12.5f);
}

TEST_F(SkiControllerTest, TheFollowerWaitsUntilTheRigHasCaughtUp) {
    struct Case {
        float startSpeed;
        float gap;
        bool catchesUp;
    };
    // A rig without speed never closes a gap of 5, and a gap of exactly 1 is still too far. With
    // speed 12 the gap closes, and 0.5 is near enough even at a standstill.
    for (const Case& test :
         {Case{0, 5, false}, Case{0, 1, false}, Case{12, 5, true}, Case{0, 0.5f, true}}) {
        SCOPED_TRACE(test.gap);
        // The cases share one rig and follower, so everything the previous case moved is put back.
        // place() brings the follower's transform in line with the reset distance.
        ski.Speed = test.startSpeed;
        ski.LevelStart = false;
        follower.distanceTravelled = 0;
        follower.place();
        rig.transform().setPosition({0, 0, -test.gap});
        ride();
        runFrames(60);
        EXPECT_EQ(ski.LevelStart, test.catchesUp);
        if (!test.catchesUp) {
            EXPECT_EQ(follower.distanceTravelled, 0) << "held still";
            EXPECT_NEAR(ski.Distance, test.gap, 1e-4);
        } else {
            EXPECT_GT(follower.distanceTravelled, 0);
        }
    }
}

TEST_F(SkiControllerTest, ReachingTheDestinationCompletesOnceThenTheRigStops) {
    destination.transform().setPosition({0, 0, 20});
    ride();
    // At 12 units a second the follower needs some 43 frames to come within 3 units of the
    // destination at 20; the limit of 200 only stops a broken run.
    for (int count = 0; count < 200 && !ski.DestinationReached; ++count) {
        runFrames(1);
    }
    ASSERT_TRUE(ski.DestinationReached);
    EXPECT_TRUE(game.LevelCompleted);
    EXPECT_LT(
        Vector3::distance(follower.transform().position(), destination.transform().position()),
        3.0f);
    const float speedAtEnd = ski.Speed;
    runFrames(3);
    // After the finish the speed drops by 10 a second, so three frames take off 1.
    EXPECT_NEAR(ski.Speed, speedAtEnd - 10 * 3 * frame, 1e-3);
    // Braking from 12 takes about 36 frames; the remaining ones show that the speed stops at zero
    // and does not turn negative.
    runFrames(60);
    EXPECT_EQ(ski.Speed, 0);
    // The rig has run on for 63 frames since the finish, so a completion reported every frame
    // would show up here as a larger count.
    int reported = 0;
    for (const auto& event : analytics().events()) {
        reported += event.kind == AnalyticsEventKind::levelComplete ? 1 : 0;
    }
    EXPECT_EQ(reported, 1);
}

TEST_F(SkiControllerTest, TheDestinationIsMeasuredFromTheFollowerNotTheRig) {
    rig.transform().setPosition({0, 0, -50});
    // The rig stands exactly on the destination while the follower is 50 units away, so a distance
    // taken from the rig would complete the level at once.
    destination.transform().setPosition({0, 0, -50});
    // Set by hand so that the follower runs without waiting for the distant rig.
    ski.LevelStart = true;
    ride();
    runFrames(30);
    EXPECT_FALSE(ski.DestinationReached);
    EXPECT_NEAR(ski.DestinationDistance,
                Vector3::distance(follower.transform().position(), {0, 0, -50}), 1e-3);
}

TEST_F(SkiControllerTest, AFailureHidesTheTowLineStopsTheWaterAndFadesTheEngine) {
    ride();
    // Starts the engine loop and the water, so that the failure has something to silence.
    ski.EngineLooping();
    engineLoop.volume = 0.8f;
    engineLoop.pitch = 1.0f;
    const float speed = ski.Speed;
    game.GameOver = true;
    runFrames(1);
    EXPECT_FALSE(skiSound.isPlaying());
    EXPECT_FALSE(towLineObject.activeSelf());
    EXPECT_FALSE(towLineObject.getComponent<LineRenderer>()->enabled());
    EXPECT_NEAR(engineLoop.volume, 0.75f, 1e-5);
    EXPECT_NEAR(engineLoop.pitch, 1.0f - frame, 1e-5);
    runFrames(20);
    // From 0.8 to 0.2 takes 12 steps; 21 frames without a floor would have gone below zero.
    EXPECT_FLOAT_EQ(engineLoop.volume, 0.2f) << "down in steps of 0.05 a frame, never past";
    EXPECT_LE(engineLoop.pitch, 0.9f);
    // The pitch falls by a thirtieth a frame until it is no longer above 0.9. Three steps from 1
    // land almost exactly on 0.9, so rounding may allow one more, and the check accepts that
    // range.
    EXPECT_GT(engineLoop.pitch, 0.9f - frame - 1e-4f);
    EXPECT_EQ(ski.Speed, speed);
}

TEST_F(SkiControllerTest, TheEngineAndWaterFollowTheRideControl) {
    ride();
    ski.EngineStarting();
    ski.EngineLooping();
    EXPECT_TRUE(engineStart.isPlaying());
    EXPECT_TRUE(engineLoop.isPlaying());
    EXPECT_TRUE(skiSound.isPlaying());
    EXPECT_EQ(engineLoop.volume, 0.5f);
    runFrames(2);
    engineLoop.pitch = 1;  // cruising has lowered both pitches meanwhile
    skiSound.pitch = 1;
    ski.OnTouchStart();
    runFrames(3);
    // Three steps of 0.05 up from the starting 0.5.
    EXPECT_NEAR(engineLoop.volume, 0.65f, 1e-5);
    runFrames(10);
    // Thirteen steps would give 1.15, so the volume is held at 0.8.
    EXPECT_FLOAT_EQ(engineLoop.volume, 0.8f);
    // The engine's pitch rises by 1 a second and after 13 frames is still climbing, at about 1.43.
    EXPECT_NEAR(engineLoop.pitch, 1 + 13 * frame, 1e-4);
    // Seven frames give 1.233, still under 1.25; the eighth gives 1.267 and is the last.
    EXPECT_NEAR(skiSound.pitch, 1 + 8 * frame, 1e-4) << "water pitch stops once past 1.25";
    ski.OnTouchEnd();
    runFrames(60);
    EXPECT_FLOAT_EQ(engineLoop.volume, 0.5f);
    EXPECT_LE(engineLoop.pitch, 0.9f);
    EXPECT_LE(skiSound.pitch, 0.9f);
}

TEST_F(SkiControllerTest, EngineLoopingAgainChangesNothing) {
    rig.setActive(true);
    ski.EngineLooping();
    // A value that differs from the 0.5 a first call sets, so a second call that started over
    // would be noticed.
    engineLoop.volume = 0.9f;
    ski.EngineLooping();
    EXPECT_EQ(engineLoop.volume, 0.9f);
}

TEST_F(SkiControllerTest, NothingMovesBeforeTheRideStarts) {
    // Awake but with StartGame still false, so neither the rig nor the follower's speed may
    // change.
    rig.setActive(true);
    follower.speed = 3;  // the scene's value stays until the ride
    runFrames(30);
    EXPECT_EQ(rig.transform().position(), (Vector3{0, 0, -0.5f}));
    EXPECT_FALSE(ski.LevelStart);
    EXPECT_EQ(follower.speed, 3);
}

TEST_F(SkiControllerTest, TheRigChasesTheFollowerFacingAwayFromIt) {
    // A bend, so the rig has to turn and cannot pass just by keeping its first heading.
    course.setControlPoints({{0, 0, 0}, {0, 0, 50}, {50, 0, 100}});
    ride();
    ski.OnTouchStart();
    runFrames(90);
    const Vector3 toFollower = follower.transform().position() - rig.transform().position();
    EXPECT_LT(toFollower.length(), 3.0f) << "it keeps up";
    // The height is dropped because the rig turns only about the vertical axis.
    const Vector3 flat = Vector3{toFollower.x, 0, toFollower.z}.normalized();
    // Exactly opposite would be -1; -0.9 allows about 26 degrees of lag in the bend.
    EXPECT_LT(Vector3::dot(rig.transform().forward(), flat), -0.9f) << "forward points back";
    EXPECT_NEAR(rig.transform().forward().y, 0, 1e-4);
}

TEST_F(SkiControllerTest, TheSavedSkinChoosesTheRiderAndTheTowLineHangsOnIt) {
    std::vector<AnimationHandler*> riders;
    for (int skin = 0; skin < 3; ++skin) {
        GameObject& model = object("Skin" + std::to_string(skin), &rig.transform());
        // The rider sleeps until its EndPoint is set, so the handler never wakes without one.
        GameObject& rider = dormant("Rider", &model.transform());
        GameObject& endPoint = object("EndPoint", &rider.transform());
        auto& handler = rider.addComponent<AnimationHandler>();
        handler.EndPoint = &endPoint.transform();
        rider.setActive(true);
        riders.push_back(&handler);
        ski.Characters.push_back(&model);
    }
    // Saved before the rig wakes, since the rider and the tow line's end are chosen then.
    store->setInt("SelectedSkinIndex", 2);
    rig.setActive(true);
    runFrames(1);
    for (int skin = 0; skin < 3; ++skin) {
        EXPECT_EQ(ski.Characters[static_cast<std::size_t>(skin)]->activeSelf(), skin == 2);
    }
    EXPECT_EQ(ski.CharacterID, 2);
    EXPECT_EQ(ski.PlayerController.get(), riders[2]);
    EXPECT_EQ(ski.EndPoint, riders[2]->EndPoint);
    EXPECT_EQ(ski.LineRender->p2, riders[2]->EndPoint);
    // A later change of skin switches the model only.
    store->setInt("SelectedSkinIndex", 1);
    ski.GetCharacter();
    EXPECT_TRUE(ski.Characters[1]->activeSelf());
    EXPECT_FALSE(ski.Characters[2]->activeSelf());
    // The controller and the tow line keep the rider found on waking, although its model is now
    // hidden.
    EXPECT_EQ(ski.PlayerController.get(), riders[2]);
    EXPECT_EQ(ski.LineRender->p2, riders[2]->EndPoint);
}

}  // namespace
}  // namespace wakeline::testing
