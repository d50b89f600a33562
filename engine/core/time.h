#pragma once

namespace wakeline {

// The runtime's clocks. Scaled values stop at time scale 0; unscaled ones never do. Headless,
// the unscaled frame time is exactly 1 / targetFrameRate, so runs repeat frame by frame.
struct Time {
    static constexpr float fixedDeltaTime = 0.02f;  // one physics step, seconds
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    float deltaTime = 0;          // scaled frame time; the physics step length inside physics hooks
    float unscaledDeltaTime = 0;  // frame time before the time scale
    float timeScale = 1;
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // unscaled seconds since start ("real time" of timed waits)
    double fixedTime = 0;     // physics clock: time of the latest physics step
    int frameCount = 0;
    int targetFrameRate = 60;
    bool inPhysicsStep = false;
};

}  // namespace wakeline
