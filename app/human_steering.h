#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "engine/math/random.h"

namespace wakeline {

// Steers as a person holding a phone would: each decision (a slider value chosen from what the
// screen shows) is acted on only after a reaction time, the thumb moves the slider at a finger's
// speed, not in one jump, and the other thumb holds the ride control only up to a speed at which
// the course can still be read. The reaction varies a little from look to look, seeded, so
// runs with the same seed repeat.
class HumanSteering {
  public:
    // Seconds from seeing to acting, on average, and the spread either side.
    static constexpr double reactionSeconds = 0.3;
    static constexpr double reactionSpread = 0.05;
    // Slider units (degrees of steering) a thumb covers per second.
    static constexpr float fingerSpeed = 200;
    // A smaller move than this is not worth touching the slider for.
    static constexpr float worthMoving = 3;
    // A player keeps to a speed at which the course can still be read: the ride control is let
    // go at this speed and held again a little below it.
    static constexpr float comfortableSpeed = 20;
    static constexpr float speedMargin = 2;

    explicit HumanSteering(std::uint64_t seed) : random_(seed) {}

    // A decision taken at game time `now`: where the slider should go (none: leave it).
    void decide(double now, std::optional<float> value);
    // The value to drag the slider to at `now`, from `current`: towards the latest decision that
    // has been reacted to, no further than the finger gets since its last move. None: stay.
    std::optional<float> move(double now, float current);
    // Whether the ride control should be held at this speed, given whether it is held now.
    static bool wantsSpeed(float speed, bool holding) {
        return holding ? speed < comfortableSpeed : speed < comfortableSpeed - speedMargin;
    }
    // Where the thumb is heading: the latest decision, reacted to or not (none before the first).
    std::optional<float> intended() const {
        return pending_.empty() ? goal_ : std::optional<float>(pending_.back().value);
    }
    // A new level: nothing seen before carries over.
    void reset();

  private:
    struct Decision {
        double actAt = 0;
        float value = 0;
    };

    Random random_;
    std::deque<Decision> pending_;
    std::optional<float> goal_;
    std::optional<double> lastMove_;
};

}  // namespace wakeline
