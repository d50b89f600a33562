/*
 * Follows the game from the menu through riding, winning, failing and restarting, and checks what
 * is shown, saved and sent to analytics at each step. A test seeds the store through start(),
 * queues input with play() and steps frames until a flag or panel changes. Levels are stored by an
 * index from 0 but shown and reported from 1, so index 0 reads "LEVEL 01". A second entry in the
 * scene load history marks a reload, after which the game object, the counters and the menu are
 * those of the new attempt. Durations are checked as frame counts at 30 frames per second.
 */
#include <string>

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"
#include "platform/ad_network.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// Seconds per frame, used to turn a number of frames into an expected change of speed.
constexpr float frame = 1.0f / 30;

TEST_F(WholeGameTest, AFreshStoreStartsTheTutorialLevelAndCountsTheStart) {
    start();
    EXPECT_EQ(textOf("Canvas/LevelCountText"), "LEVEL 01");
    EXPECT_EQ(textOf("Canvas/DiamondPlace"), "00");
    EXPECT_TRUE(isShowing("Levels/Level0"));
    EXPECT_FALSE(isShowing("Levels/Level1"));
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));
    // The start is counted during the first frame, not while the scene loads, so the counter and
    // the event are read after one frame has run.
    runFrames(1);
    EXPECT_EQ(saved("GameCounter"), 1);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].kind, AnalyticsEventKind::levelStarted);
    EXPECT_EQ(events()[0].level, 1);
    EXPECT_EQ(events()[0].frame, 1) << "sent before the first frame's updates";
    EXPECT_EQ(runtime().targetFrameRate(), 30);
}

TEST_F(WholeGameTest, TheTutorialLevelHoldsUntilTheHandIsPressed) {
    start();
    play("at 0.1 click Canvas/MainPanel/PlayButton\n");
    ASSERT_TRUE(runUntil([&] { return isShowing("Canvas/HandTutorials"); }, 30)) << firstProblem();
    EXPECT_EQ(runtime().timeScale(), 0);
    EXPECT_FALSE(isShowing("Canvas/MainPanel"));
    const Vector3 rigAt = ski().transform().position();
    // Scaled game time is sampled beside the rig's position: the frames below still run, but with
    // a time scale of 0 neither may advance.
    const double gameTime = runtime().time().time;
    runFrames(90);
    EXPECT_EQ(ski().transform().position(), rigAt) << "nothing moves";
    EXPECT_EQ(runtime().time().time, gameTime);
    EXPECT_FALSE(game().StartGame);

    play("after 0 click #GameHandler.StartMove\n");
    ASSERT_TRUE(runUntil([&] { return !isShowing("Canvas/HandTutorials"); }, 10));
    EXPECT_EQ(runtime().timeScale(), 1);
    EXPECT_TRUE(isShowing("Canvas/ControlPanel"));
    // framesUntil gives -1 when the condition is not met within the limit, so this says the ride
    // begins within 30 frames, which is 1 s.
    EXPECT_NE(framesUntil([&] { return game().StartGame; }, 30), -1);
    EXPECT_EQ(firstProblem(), "");
}

TEST_F(WholeGameTest, TheRideControlRaisesAndLowersTheSpeedAndTheFollowerWaitsForTheRig) {
    start({{"LevelCount", 3}});
    clearCourse();
    play("at 0.1 click #GameHandler.Started\n");
    ASSERT_TRUE(runUntil([&] { return game().StartGame; }, 60));
    EXPECT_EQ(follower().distanceTravelled, 0) << "held until the rig is within 1 unit";
    ASSERT_TRUE(runUntil([&] { return ski().LevelStart; }, 60));
    EXPECT_LT(ski().Distance, 1.0f);
    runFrames(3);
    EXPECT_EQ(ski().Speed, ski().MinSpeed);

    play("after 0 press #GameHandler.OnMove\n");
    ASSERT_TRUE(runUntil([&] { return ski().BoostSpeed; }, 10));
    // The baseline is taken once the boost is on, so frames spent delivering the press do not
    // count towards the rise.
    const float boostStart = ski().Speed;
    runFrames(15);
    // 15 frames are 0.5 s, so the speed should have risen by 20 * 15 / 30 = 10.
    EXPECT_NEAR(ski().Speed - boostStart, 20 * 15 * frame, 1e-3) << "20 units per second";
    EXPECT_TRUE(isShowing("Levels/Level3/Rig/WarpSpeed"));
    // 45 frames of boost would add 30 in total without a limit. The exact comparison below shows
    // that the speed is held at MaxSpeed and does not overshoot it.
    runFrames(30);
    EXPECT_EQ(ski().Speed, ski().MaxSpeed);
    EXPECT_NEAR(follower().speed, ski().MaxSpeed, 1e-6);

    play("after 0 release #GameHandler.OnStop\n");
    ASSERT_TRUE(runUntil([&] { return !ski().BoostSpeed; }, 10));
    // As with the boost, the baseline is read after the flag has turned; the 30 frames that follow
    // are 1 s, so the drop equals the rate.
    const float cruiseStart = ski().Speed;
    runFrames(30);
    EXPECT_NEAR(cruiseStart - ski().Speed, 2.5f, 1e-3) << "2.5 units per second";
    EXPECT_FALSE(isShowing("Levels/Level3/Rig/WarpSpeed"));
    EXPECT_EQ(firstProblem(), "");
}

TEST_F(WholeGameTest, ReachingTheDestinationWinsAndContinueLoadsTheNextLevel) {
    start();
    clearCourse();
    play(
        "at 0.1 click #GameHandler.Started\n"
        "after 0.1 click #GameHandler.StartMove\n"
        "wait press #GameHandler.OnMove\n");
    ASSERT_TRUE(runUntil([&] { return game().LevelCompleted; }));
    // Kept so that the delay before the continue button can be counted in frames further down.
    const long completedAt = runtime().time().frameCount;
    EXPECT_TRUE(ski().DestinationReached);
    EXPECT_LT(Vector3::distance(follower().transform().position(), ski().Destination->position()),
              3.0f);
    EXPECT_TRUE(isShowing("Canvas/LevelCompletedPanel/LevelPass"));
    EXPECT_FALSE(isShowing("Canvas/LevelCompletedPanel/LevelFail"));
    EXPECT_FALSE(isShowing("Canvas/ControlPanel"));
    EXPECT_TRUE(isShowing("WinMusic"));
    // The next index is saved at the moment of winning, not when the player continues, so leaving
    // the game on the result panel keeps the progress.
    EXPECT_EQ(saved("LevelCount"), 1);
    EXPECT_EQ(events().back().kind, AnalyticsEventKind::levelComplete);
    EXPECT_EQ(events().back().level, 1);

    // The runner's report shows the phase, the ride, the saved keys and the events.
    const nlohmann::json report = session->report();
    bool sawGame = false;
    bool sawRide = false;
    for (const auto& object : report["objects"]) {
        for (const auto& component : object["components"]) {
            if (component["type"] == "GameHandler") {
                sawGame = component["fields"]["LevelCompleted"] == true;
            }
            // Rigs belong to their levels, so a SkiController on an inactive object is passed over
            // and cannot overwrite the result of the ride being played.
            if (component["type"] == "SkiController" && object["active"] == true) {
                sawRide = component["fields"]["DestinationReached"] == true;
            }
        }
    }
    EXPECT_TRUE(sawGame);
    EXPECT_TRUE(sawRide);
    EXPECT_EQ(report["saved"]["LevelCount"], 1);
    EXPECT_EQ(report["saved"]["GameCounter"], 1);
    ASSERT_EQ(report["analytics"].size(), 2u);
    EXPECT_EQ(report["analytics"][1]["event"], "levelComplete");

    ASSERT_TRUE(runUntil([&] { return isShowing("Canvas/LevelCompletedPanel/M_StateButton"); }));
    // 75 frames / 30 per second = 2.5 s.
    EXPECT_EQ(runtime().time().frameCount - completedAt, 75) << "2.5 s after the result";
    EXPECT_EQ(saved("LevelCount"), 1) << "advanced once";

    // The ride control is gone with its panel: the finger lifts anywhere.
    play(
        "after 0 pointer up 540 960\n"
        "after 0 click #GameHandler.Action\n");
    ASSERT_TRUE(runUntil([&] { return isShowing("Canvas/LoadingPanel"); }, 30));
    // The text after the prefix changes with the loading progress, so just its beginning is
    // compared.
    EXPECT_EQ(textOf("Canvas/LoadingPanel").rfind("LOADING ", 0), 0u);
    EXPECT_EQ(runtime().masterVolume(), 0) << "silent while loading";
    ASSERT_TRUE(runUntil([&] { return runtime().scenes().loadHistory().size() == 2; }, 300));
    // The new scene needs one frame for its own start to be counted, which takes GameCounter from
    // 1 to 2.
    runFrames(1);
    EXPECT_EQ(textOf("Canvas/LevelCountText"), "LEVEL 02");
    EXPECT_TRUE(isShowing("Levels/Level1"));
    EXPECT_EQ(saved("GameCounter"), 2);
    EXPECT_EQ(game().GameCounter, 2);
    EXPECT_EQ(runtime().masterVolume(), 1);
    EXPECT_EQ(firstProblem(), "");
}

TEST_F(WholeGameTest, CompletingTheLastLevelWrapsTheCycleBackToIndexTwo) {
    // Index 7 is the last level, so completing it has no index 8 to move to.
    start({{"LevelCount", 7}});
    clearCourse();
    EXPECT_EQ(textOf("Canvas/LevelCountText"), "LEVEL 08");
    play(
        "at 0.1 click #GameHandler.Started\n"
        "wait press #GameHandler.OnMove\n");
    // The longer limit, about 133 s of play, leaves room for this level's whole course.
    ASSERT_TRUE(runUntil([&] { return game().LevelCompleted; }, 4000));
    play(
        "after 0 pointer up 540 960\n"
        "wait click #GameHandler.Action\n");
    ASSERT_TRUE(runUntil([&] { return runtime().scenes().loadHistory().size() == 2; }, 400));
    EXPECT_EQ(saved("LevelCount"), 2);
    EXPECT_EQ(saved("ReplayCount"), 1);
    // The label goes on counting while the index wraps: index 2 was "LEVEL 03" the first time
    // round, but after one replay it follows "LEVEL 08" as 09.
    EXPECT_EQ(textOf("Canvas/LevelCountText"), "LEVEL 09");
    EXPECT_TRUE(isShowing("Levels/Level2"));
}

TEST_F(WholeGameTest, AStoredIndexBeyondTheLastPlaysTheLastLevel) {
    // 12 is clamped to 7 for play and display, while the store keeps the 12 it was given.
    start({{"LevelCount", 12}});
    EXPECT_TRUE(isShowing("Levels/Level7"));
    EXPECT_EQ(game().LevelCount, 7);
    EXPECT_EQ(textOf("Canvas/LevelCountText"), "LEVEL 08");
    EXPECT_EQ(saved("LevelCount"), 12);
}

TEST_F(WholeGameTest, AFailedLevelShowsTheFailureAndDoesNotAdvance) {
    start({{"LevelCount", 7}});
    play("at 0.1 click #GameHandler.Started\n");
    ASSERT_TRUE(runUntil([&] { return game().StartGame; }, 60));
    runFrames(30);
    const auto& registry = *runtime().service<ComponentRegistry>();
    // The method is called by name through the registry. The assertion makes sure the call was
    // accepted, otherwise the checks below would look at a level that never failed.
    ASSERT_TRUE(registry.call(game(), "LevelFailed", {}));
    EXPECT_TRUE(game().GameOver);
    EXPECT_TRUE(isShowing("Canvas/LevelCompletedPanel/LevelFail"));
    EXPECT_FALSE(isShowing("Canvas/LevelCompletedPanel/LevelPass"));
    EXPECT_EQ(events().back().kind, AnalyticsEventKind::levelFailed);
    // No frame runs between the failure and this count, so the 15 frames, 15 / 30 = 0.5 s, are
    // measured from the failure itself.
    EXPECT_EQ(framesUntil([&] { return isShowing("FailedMusic"); }), 15) << "0.5 s later";
    EXPECT_FALSE(isShowing("Levels/Level7/Rig/TowLine")) << "the tow line is hidden";

    // An interstitial comes up over the failure; its close button lets the player go on.
    ASSERT_NE(runtime().service<AdNetwork>()->showingAd(), nullptr);
    play("wait click #AdScreen.Close\nwait click #GameHandler.Action\n");
    // The history starts with the first load, so a size of 2 means the scene was loaded again
    // exactly once.
    ASSERT_TRUE(runUntil([&] { return runtime().scenes().loadHistory().size() == 2; }, 400));
    EXPECT_EQ(saved("LevelCount"), 7) << "a failure does not advance, and index 7 does not wrap";
    EXPECT_EQ(saved("ReplayCount"), 0);
    EXPECT_EQ(textOf("Canvas/LevelCountText"), "LEVEL 08");
}

TEST_F(WholeGameTest, RestartReloadsAtOnceAndCountsAnotherStart) {
    start({{"LevelCount", 2}});
    play(
        "at 0.1 click #GameHandler.Started\n"
        "after 1 click #GameHandler.Restart\n");
    ASSERT_TRUE(runUntil([&] { return runtime().scenes().loadHistory().size() == 2; }, 120));
    // The frame of the reload is kept because the new attempt's start event must carry the frame
    // right after it.
    const long reloadedAt = runtime().time().frameCount;
    runFrames(1);
    EXPECT_EQ(saved("GameCounter"), 2);
    EXPECT_EQ(game().GameCounter, 2);
    EXPECT_FALSE(game().StartGame) << "a fresh attempt starts on the menu";
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));
    int starts = 0;
    // Events outlive the reload, so the list holds the starts of both attempts.
    for (const auto& event : events()) {
        starts += event.kind == AnalyticsEventKind::levelStarted ? 1 : 0;
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(events().back().frame, reloadedAt + 1);
    // Restarting is neither a win nor a failure: the saved index stays where it was.
    EXPECT_EQ(saved("LevelCount"), 2);
}

}  // namespace
}  // namespace wakeline::testing
