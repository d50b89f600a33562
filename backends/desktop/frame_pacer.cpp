/*
 * Computes when the next frame is due, sleeps until then and reports the measured time between
 * frames. deadline_ carries the schedule and lastFrame_ the real start, so a late wake-up does not
 * shift later deadlines.
 */
#include "backends/desktop/frame_pacer.h"

#include <thread>

namespace wakeline::desktop {

FramePacer::Clock::time_point FramePacer::nextDeadline(Clock::time_point previous,
                                                       Clock::time_point now,
                                                       Clock::duration period) {
    Clock::time_point deadline = previous + period;
    // With a period of 10 ms and a previous deadline of 100, now = 115 keeps 110 and so does not
    // sleep, while now = 120 restarts at 120.
    if (now >= deadline + period) {
        return now;
    }
    return deadline;
}

FramePacer::Clock::duration FramePacer::periodOf(int framesPerSecond) {
    if (framesPerSecond <= 0) {
        return Clock::duration::zero();
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) /
                                                       framesPerSecond);
}

double FramePacer::waitForNextFrame(int framesPerSecond) {
    Clock::duration period = periodOf(framesPerSecond);
    Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        lastFrame_ = now;
        deadline_ = now;
        // No earlier frame to measure from, so one nominal period is reported.
        return std::chrono::duration<double>(period).count();
    }
    deadline_ = nextDeadline(deadline_, now, period);
    if (deadline_ > now) {
        std::this_thread::sleep_until(deadline_);
        now = Clock::now();
    }
    double seconds = std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    return seconds;
}

void FramePacer::reset() {
    started_ = false;
}

}  // namespace wakeline::desktop
