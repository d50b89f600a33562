/*
 * Checks the frame time display: first the formatting of single values, then the smoothed reading
 * that a component writes into a Text over many frames. The smoothing starts at zero and moves a
 * tenth of the way to the latest frame time, so early readings are too low and later ones settle.
 */
#include "game/flow/performance_counter.h"
#include "engine/ui/text.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

TEST(PerformanceCounterFormat, MillisecondsWithOneDecimalAndWholeFrames) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {0.02f, "20.0 MS (50 FPS)"},
        {1.0f / 30, "33.3 MS (30 FPS)"},
        {0.0016f, "1.6 MS (625 FPS)"},
        {1.0f / 64, "15.6 MS (64 FPS)"},
        {1.5f, "1500.0 MS (1 FPS)"},
        {2.0f, "2000.0 MS (1 FPS)"},  // half a frame a second rounds away from zero
    };
    for (const auto& sample : cases) {
        EXPECT_EQ(PerformanceCounter::formatFrameTime(sample.seconds), sample.shown)
            << sample.seconds;
    }
}

class PerformanceCounterTest : public RiderFixture {
  protected:
    void SetUp() override {
        loadScene(R"([{"name": "FrameTime", "components": [
          {"type": "Text", "id": "text"},
          {"type": "PerformanceCounter", "fields": {"frameRateText": {"ref": "text"}}}]}])");
    }
    const std::string& shown() { return component<Text>("FrameTime").text; }
};

TEST_F(PerformanceCounterTest, StartsFromZeroAndClosesATenthOfTheGapEachFrame) {
    float smoothed = 0;
    for (int frame = 0; frame < 5; ++frame) {
        runFrames(1, 0.02f);
        // The same step as in the component. After five frames 1 - 0.9^5, or 41%, of the 20 ms is
        // reached: 8.19 ms, about 122 frames a second.
        smoothed += (0.02f - smoothed) * 0.1f;
        EXPECT_EQ(shown(), PerformanceCounter::formatFrameTime(smoothed)) << frame;
    }
    EXPECT_EQ(shown(), "8.2 MS (122 FPS)") << "the first readings overstate the frame rate";
}

TEST_F(PerformanceCounterTest, SteadyTwentyMillisecondsSettleOnFiftyFrames) {
    // After 200 frames the remaining gap is 0.9^200 of the start, far below the one decimal shown.
    runFrames(200, 0.02f);
    EXPECT_EQ(shown(), "20.0 MS (50 FPS)");
}

TEST_F(PerformanceCounterTest, CountsRealTimeWhileTheGameIsFrozen) {
    // Scaled time would stand still here and the reading would never leave zero.
    runtime().setTimeScale(0);
    runFrames(200, 0.02f);
    EXPECT_EQ(shown(), "20.0 MS (50 FPS)");
}

}  // namespace
}  // namespace wakeline::testing
