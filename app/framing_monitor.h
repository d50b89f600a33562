#pragma once

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "engine/core/child_lookup.h"

namespace wakeline {

// Watches the main camera through every ride frame (the ride runs, the level is neither done nor
// failed, the rider is still on): a frame is framed when the rider's head and the towing jet ski
// both lie in front of the camera and inside the picture with a margin on every side. Checked
// before each frame, so it sees the positions the previous frame was drawn with.
class FramingMonitor final : public FrameDriver {
  public:
    // Part of the picture's width and height kept clear on each side.
    static constexpr float margin = 0.05f;

    void beforeFrame(Runtime& runtime) override;
    bool isFinished() const override { return true; }  // never holds a run open

    long rideFrames() const { return rideFrames_; }
    long framedFrames() const { return framedFrames_; }
    // Framed over ride frames; 1 when there was no ride frame.
    double framedFraction() const;
    // Whether the last frame looked at was a ride frame, and framed.
    bool lastWasRide() const { return lastWasRide_; }
    bool lastWasFramed() const { return lastWasFramed_; }

    void report(nlohmann::json& section) const;

  private:
    // The check asks every frame.
    PathLookup head_;
    PathLookup jetSki_;
    long rideFrames_ = 0;
    long framedFrames_ = 0;
    long firstUnframedFrame_ = -1;
    long frame_ = 0;
    bool lastWasRide_ = false;
    bool lastWasFramed_ = false;
};

}  // namespace wakeline
