#pragma once

#include <chrono>

namespace wakeline::desktop {

// Keeps frames at the runtime's target frame rate: each frame has a deadline one period after
// the last one; the pacer sleeps until it, and a frame that ran late (by a period or more) starts
// a new schedule instead of rushing to catch up.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // The deadline after `previous` for a frame that is ready at `now`.
    static Clock::time_point nextDeadline(Clock::time_point previous, Clock::time_point now,
                                          Clock::duration period);
    // Frames per second to one frame's period; a rate of 0 or less means unpaced (period 0).
    static Clock::duration periodOf(int framesPerSecond);

    // Sleeps until the next frame is due and returns the seconds since the last frame began.
    double waitForNextFrame(int framesPerSecond);
    // Forget the schedule (after the window was minimised), so the pause is not one long frame.
    void reset();

  private:
    Clock::time_point lastFrame_{};
    Clock::time_point deadline_{};
    bool started_ = false;
};

}  // namespace wakeline::desktop
