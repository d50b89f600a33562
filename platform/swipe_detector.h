#pragma once

#include "engine/core/engine_system.h"
#include "engine/math/vector2.h"

namespace wakeline {

class Runtime;

enum class SwipeDirection { none, up, upRight, right, downRight, down, downLeft, left, upLeft };

// The direction of a movement (screen pixels, y up): eight sectors of 45 degrees centred on the
// axes and the diagonals. A movement exactly on a sector border goes to the sector
// counter-clockwise of it (22.5 degrees off straight up to the left is up-left, to the right is
// up). A zero movement is none.
SwipeDirection classifySwipe(Vector2 movement);

// Reads the primary pointer (mouse or first finger) as swipes. A gesture runs from a press to its
// release; once the pointer has moved the minimum distance from where the press began, the
// gesture is classified by that movement, and the detector answers yes to its direction in that
// one frame. A gesture answers at most once; one that never moves far enough answers nothing.
// The minimum distance is a fraction of the shorter screen side (8 % unless set), so it feels
// the same on every screen.
class SwipeDetector final : public EngineSystem {
  public:
    std::string_view name() const override { return "SwipeDetector"; }
    FrameStage stage() const override { return FrameStage::interface; }
    static constexpr float defaultMinimumDistanceFraction = 0.08f;

    explicit SwipeDetector(const Runtime& runtime);

    // The swipe detector of the current runtime, if it has one.
    static SwipeDetector* current();

    // This frame's answers; only the exact sector counts (down-left is not down).
    bool isSwipeUp() const { return swipe_ == SwipeDirection::up; }
    bool isSwipeUpLeft() const { return swipe_ == SwipeDirection::upLeft; }
    bool isSwipeUpRight() const { return swipe_ == SwipeDirection::upRight; }
    bool isSwipeDown() const { return swipe_ == SwipeDirection::down; }
    SwipeDirection swipeThisFrame() const { return swipe_; }

    float minimumDistanceFraction() const { return minimumDistanceFraction_; }
    void setMinimumDistanceFraction(float fraction) { minimumDistanceFraction_ = fraction; }
    float minimumDistancePixels() const;

    // Runs after the input is latched, before any behaviour asks.
    void routeInput() override;

  private:
    const Runtime& runtime_;
    float minimumDistanceFraction_ = defaultMinimumDistanceFraction;
    SwipeDirection swipe_ = SwipeDirection::none;
    bool gestureAnswered_ = true;  // no gesture yet
};

}  // namespace wakeline
