/*
 * Runs frames of a fixed 1/30 s and checks in which of them waits, timers, delayed destruction and
 * physics steps come due. The sequences write down the frame number at which they run on, and the
 * tests compare it with a number worked out from the wait. Where a test runs one frame before
 * starting anything, the wait is counted from that frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"

namespace wakeline {
namespace {

constexpr float frame = 1.0f / 30.0f;

// Marks the frame in which each of its sequences got past its wait.
class Sequencer : public Behaviour {
  public:
    std::vector<int> resumedAt;
    int physicsSteps = 0;

    Routine waitGame(double seconds) {
        co_await waitSeconds(seconds);
        resumedAt.push_back(runtime().time().frameCount);
    }
    Routine waitReal(double seconds) {
        co_await waitRealSeconds(seconds);
        resumedAt.push_back(runtime().time().frameCount);
    }
    Routine everyFrame(int times) {
        for (int index = 0; index < times; ++index) {
            resumedAt.push_back(runtime().time().frameCount);
            co_await nextFrame();
        }
    }
    void physicsStep() override { ++physicsSteps; }
};

class TimingTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    GameObject& object = scene.createObject("Timed");
    Sequencer& sequencer = object.addComponent<Sequencer>();

    void runFrames(int count) {
        for (int index = 0; index < count; ++index) {
            runtime.runFrame(frame);
        }
    }
};

// A wait ends in the first frame whose game time reaches it: 0.75 s is 22.5 frames, so it takes
// 23, while 2.5 s is exactly 75. A wait of zero still gives up the current frame and resumes in
// the next.
TEST_F(TimingTest, GameSecondWaitsResumeInTheFirstFrameThatCoversThem) {
    struct Case {
        double seconds;
        int frames;  // frames after the one that started the wait
    };
    for (const Case& test :
         {Case{0.75, 23}, Case{2.5, 75}, Case{0.5, 15}, Case{0.0, 1}, Case{3.0, 90}}) {
        sequencer.resumedAt.clear();
        runFrames(1);
        const int started = runtime.time().frameCount;
        sequencer.startRoutine(sequencer.waitGame(test.seconds));
        runFrames(test.frames + 5);
        ASSERT_EQ(sequencer.resumedAt.size(), 1u) << test.seconds;
        EXPECT_EQ(sequencer.resumedAt[0] - started, test.frames) << test.seconds;
    }
}

TEST_F(TimingTest, GameTimeStandsStillAtTimeScaleZeroButRealTimeRuns) {
    runFrames(1);
    sequencer.startRoutine(sequencer.waitGame(0.1));
    sequencer.startRoutine(sequencer.waitReal(0.1));
    runtime.setTimeScale(0);
    // Ten frames are a third of a second of real time, well past the 0.1 s wait, while game time
    // does not advance. The three frames at scale 1 further down then supply the 0.1 s of the game
    // wait.
    runFrames(10);
    EXPECT_EQ(sequencer.resumedAt.size(), 1u) << "only the real-time wait is over";
    EXPECT_EQ(sequencer.physicsSteps, 0) << "no physics at time scale 0";
    runtime.setTimeScale(1);
    runFrames(3);
    EXPECT_EQ(sequencer.resumedAt.size(), 2u);
}

TEST_F(TimingTest, NextFrameResumesOncePerFrame) {
    runFrames(1);
    sequencer.startRoutine(sequencer.everyFrame(3));
    EXPECT_EQ(sequencer.resumedAt.size(), 1u) << "runs at once up to its first wait";
    runFrames(5);
    // The first entry is made inside startRoutine, still in frame 1. Frames after the third add
    // none, because the loop has ended.
    EXPECT_EQ(sequencer.resumedAt, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimingTest, SequencesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    runFrames(1);
    sequencer.startRoutine(sequencer.waitGame(0.1));
    object.setActive(false);
    object.setActive(true);
    runFrames(10);
    EXPECT_TRUE(sequencer.resumedAt.empty());
    sequencer.startRoutine(sequencer.waitGame(0.1));
    runtime.destroy(object);
    runFrames(10);
    // The sequencer has gone with its object by now, so the check asks the scheduler.
    EXPECT_EQ(runtime.scheduler().routineCount(), 0u);
}

// A stopped sequence is freed (its locals destroyed) by the end of the frame, whether it was
// stopped from outside or stopped itself while running.
TEST_F(TimingTest, StoppedSequencesAreFreedByTheEndOfTheFrame) {
    class Guarded final : public Behaviour {
      public:
        int freed = 0;
        struct Guard {
            int* freed;
            ~Guard() { ++*freed; }
        };
        Routine wait(bool stopItself) {
            Guard guard{&freed};
            co_await nextFrame();
            if (stopItself) {
                stopAllRoutines();
            }
            // A sequence that stopped itself is still running and goes on to this wait, where it
            // is suspended and can be freed. The long wait keeps it from ending by itself within
            // the test.
            co_await waitSeconds(100);
        }
    };
    auto& guarded = object.addComponent<Guarded>();
    runFrames(1);
    guarded.startRoutine(guarded.wait(false));
    guarded.stopAllRoutines();
    EXPECT_EQ(guarded.freed, 1);
    guarded.startRoutine(guarded.wait(true));
    runFrames(1);
    EXPECT_EQ(guarded.freed, 2);
    EXPECT_EQ(runtime.scheduler().routineCount(), 0u);
}

TEST_F(TimingTest, RepeatingTimersCatchUpAndCancel) {
    runFrames(1);
    int calls = 0;
    sequencer.invokeRepeating([&] { ++calls; }, 0, 0.025f);
    EXPECT_EQ(calls, 0) << "the first call comes in the frame's timed-sequence stage";
    runFrames(1);
    EXPECT_EQ(calls, 2) << "at once, then 0.025 s later within the same 1/30 s frame";
    runFrames(29);  // one second after the start
    // Calls fall at 0, 0.025, 0.05 and so on up to 1.0 s: 40 intervals and the first call make 41.
    EXPECT_EQ(calls, 41);
    sequencer.cancelInvoke();
    runFrames(5);
    EXPECT_EQ(calls, 41);
}

TEST_F(TimingTest, RepeatingTimerWithDelayStartsLater) {
    runFrames(1);
    std::vector<int> frames;
    sequencer.invokeRepeating([&] { frames.push_back(runtime.time().frameCount); }, 0.1f, 0.1f);
    runFrames(10);
    // Three frames make 0.1 s, so from frame 1 the calls fall in frames 4, 7 and 10; the next
    // would be 13, after the last frame run.
    EXPECT_EQ(frames, (std::vector<int>{4, 7, 10}));
}

TEST_F(TimingTest, DelayedDestructionCountsGameTime) {
    // The handle can still be asked once the object is destroyed, which the plain reference
    // cannot. 29 frames are about 0.967 s, and the 30th completes the second.
    Handle<GameObject> handle(&object);
    runtime.destroy(object, 1.0f);
    runFrames(29);
    EXPECT_TRUE(handle);
    runFrames(1);
    EXPECT_FALSE(handle);
}

TEST_F(TimingTest, PhysicsStepsFollowScaledTime) {
    runFrames(30);
    // 50 steps in one second; the first comes before the behaviour's start and skips it.
    EXPECT_EQ(sequencer.physicsSteps, 49);
    EXPECT_NEAR(runtime.time().fixedTime, 1.0, 1e-4);
    EXPECT_NEAR(runtime.time().time, 1.0, 1e-4);
}

TEST_F(TimingTest, LongFramesAreCappedForScaledTime) {
    runtime.runFrame(2.0f);
    // At time scale 1 nothing but the cap shortens the scaled step; the unscaled one keeps the
    // full 2 s.
    EXPECT_FLOAT_EQ(runtime.time().deltaTime, Time::maximumDeltaTime);
    EXPECT_FLOAT_EQ(runtime.time().unscaledDeltaTime, 2.0f);
}

}  // namespace
}  // namespace wakeline
