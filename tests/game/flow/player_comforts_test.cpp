// The pause, the sound switch and the result panel's coins and claim button, through the real
// game scene and its widgets.

#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/reflect/component_registry.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// Each test drives the game through scripted clicks and keys, then waits with a frame limit for
// the effect, so a missing reaction fails instead of hanging.
class PlayerComfortsTest : public WholeGameTest {
  protected:
    AudioSystem& audio() { return *runtime().system<AudioSystem>(); }
    // Starts a run at the given level, clears the course and clicks through to the ride. The
    // ASSERT leaves only this helper, not the calling test.
    void rideLevel(int index) {
        start({{"LevelCount", index}});
        clearCourse();
        play("at 0.1 click #GameHandler.Started\n");
        ASSERT_TRUE(runUntil([&] { return game().StartGame; }, 60));
    }
};

TEST_F(PlayerComfortsTest, ThePauseButtonFreezesTheRideAndItsSoundUntilResumed) {
    start({{"LevelCount", 3}});
    runFrames(5);
    EXPECT_FALSE(isShowing("Canvas/PauseButton")) << "not on the menu";
    // Ends the run that stayed on the menu, as rideLevel starts one of its own.
    session.reset();
    rideLevel(3);
    runFrames(10);
    ASSERT_TRUE(isShowing("Canvas/PauseButton"));
    EXPECT_FALSE(isShowing("Canvas/PausePanel"));

    play("wait click Canvas/PauseButton\n");
    ASSERT_TRUE(runUntil([&] { return isShowing("Canvas/PausePanel"); }, 30));
    EXPECT_FLOAT_EQ(runtime().timeScale(), 0);
    EXPECT_TRUE(audio().isPaused());
    EXPECT_FALSE(isShowing("Canvas/PauseButton"));
    // Kept for two comparisons: the rig must still be exactly here after 60 paused frames and must
    // have left it after resuming.
    const Vector3 rigAt = ski().transform().position();
    runFrames(60);
    EXPECT_EQ(ski().transform().position(), rigAt) << "nothing moves while paused";

    play("wait click Canvas/PausePanel/ResumeButton\n");
    ASSERT_TRUE(runUntil([&] { return !isShowing("Canvas/PausePanel"); }, 30));
    EXPECT_FLOAT_EQ(runtime().timeScale(), 1);
    EXPECT_FALSE(audio().isPaused());
    runFrames(10);
    EXPECT_NE(ski().transform().position(), rigAt) << "the ride goes on";
}

TEST_F(PlayerComfortsTest, EscapePausesAndResumesButNotOnceTheLevelIsOver) {
    rideLevel(3);
    runFrames(5);
    play("after 0 key down escape\nafter 0.1 key up escape\n");
    ASSERT_TRUE(runUntil([&] { return isShowing("Canvas/PausePanel"); }, 30));
    runFrames(10);  // the key is up again
    // A second full press, down and up, now has to close the panel that the first one opened.
    play("after 0 key down escape\nafter 0.1 key up escape\n");
    ASSERT_TRUE(runUntil([&] { return !isShowing("Canvas/PausePanel"); }, 60));
    EXPECT_FLOAT_EQ(runtime().timeScale(), 1);

    const auto& registry = *runtime().service<ComponentRegistry>();
    // Ends the level by calling the method by its name through the registry, without having to
    // ride into a failure.
    ASSERT_TRUE(registry.call(game(), "LevelFailed", {}));
    runFrames(2);
    EXPECT_FALSE(isShowing("Canvas/PauseButton")) << "the result panel has no pause";
    play("after 0 key down escape\nafter 0.1 key up escape\n");
    // There is no event to wait for when nothing should happen, so a fixed number of frames is run
    // before looking.
    runFrames(20);
    EXPECT_FALSE(isShowing("Canvas/PausePanel"));
}

TEST_F(PlayerComfortsTest, TheSoundSwitchMutesTheGameAndIsRememberedInTheNextRun) {
    start();
    EXPECT_EQ(textOf("Canvas/MainPanel/SoundButton"), "SOUND ON");
    EXPECT_FALSE(audio().isMuted());
    play("wait click Canvas/MainPanel/SoundButton\n");
    ASSERT_TRUE(runUntil([&] { return audio().isMuted(); }, 30));
    // Gives the button a frame to rewrite its label after the mute has taken effect.
    runFrames(1);
    EXPECT_EQ(textOf("Canvas/MainPanel/SoundButton"), "SOUND OFF");
    EXPECT_EQ(saved("SoundOff"), 1);
    EXPECT_FLOAT_EQ(audio().mixer().masterVolume(), 0) << "whatever the game's own volume";

    session.reset();
    // No values are passed in, so the silence must come from what the first run saved.
    start();
    runFrames(1);
    EXPECT_TRUE(audio().isMuted()) << "a new run starts silent";
    EXPECT_EQ(textOf("Canvas/MainPanel/SoundButton"), "SOUND OFF");
    // Switching the sound on again must also be saved, or the next run would start silent.
    play("wait click Canvas/MainPanel/SoundButton\n");
    ASSERT_TRUE(runUntil([&] { return !audio().isMuted(); }, 30));
    EXPECT_EQ(saved("SoundOff"), 0);
}

// One way to end a level: a label for failure messages, the name of the GameHandler method that
// ends it, and whether the claim button should then be visible.
struct ResultCase {
    const char* what;
    const char* ending;
    bool claimOffered;
};

TEST_F(PlayerComfortsTest, TheResultPanelShowsTheRidesCoinsAndOffersTheClaimOnlyOnAWin) {
    const ResultCase cases[] = {
        {"a win", "LevelComplete", true},
        {"a failure", "LevelFailed", false},
    };
    for (const ResultCase& test : cases) {
        SCOPED_TRACE(test.what);
        // A run of its own for each case, so the second ending does not meet a level that is
        // already over.
        rideLevel(3);
        game().LiveCount = 7;  // as if seven coins had been collected on the way
        const auto& registry = *runtime().service<ComponentRegistry>();
        ASSERT_TRUE(registry.call(game(), test.ending, {}));
        // Leaves the result panel time to come up before its text and button are read.
        runFrames(30);
        // The coins are shown after a failure as well, padded to two digits; only the claim button
        // depends on the ending.
        EXPECT_EQ(textOf("Canvas/LevelCompletedPanel/RideCoins"), "COINS +07");
        EXPECT_EQ(game().ClaimButton->activeInHierarchy(), test.claimOffered);
        session.reset();
    }
}

}  // namespace
}  // namespace wakeline::testing
