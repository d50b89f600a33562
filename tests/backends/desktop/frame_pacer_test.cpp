#include <gtest/gtest.h>

#include "backends/desktop/frame_pacer.h"

namespace wakeline::desktop {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacerTest, DeadlinesKeepTheRateAndRestartAfterALongFrame) {
    const Clock::time_point start{};
    const Clock::duration period = 33ms;
    struct Case {
        Clock::duration readyAfterPrevious;
        Clock::duration expectedAfterPrevious;
    };
    for (Case c : {Case{5ms, 33ms},   // early: wait for the period
                   Case{40ms, 33ms},  // a little late: keep the schedule (next frame is short)
                   Case{66ms, 66ms},  // a whole period late: start a new schedule from now
                   Case{500ms, 500ms}}) {
        EXPECT_EQ(FramePacer::nextDeadline(start, start + c.readyAfterPrevious, period),
                  start + c.expectedAfterPrevious);
    }
}

TEST(FramePacerTest, PeriodOfTheTargetRate) {
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(FramePacer::periodOf(30)),
              33333us);
    EXPECT_EQ(FramePacer::periodOf(0), Clock::duration::zero());
    EXPECT_EQ(FramePacer::periodOf(-5), Clock::duration::zero());
}

}  // namespace
}  // namespace wakeline::desktop
