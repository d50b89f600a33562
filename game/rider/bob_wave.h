#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/math/same_bits.h"

namespace wakeline {

// The sine every Floater bobs by, kept per physics step and frequency: a level's buoys, rocks,
// balls and jet skis bob at a few frequencies, so each sine is taken once a step instead of once
// a floater. The kept value is the same expression of the same inputs, so it is bit for bit what
// a floater would take itself. A system only to live as long as the runtime; it has no frame work.
class BobWave final : public EngineSystem {
  public:
    std::string_view name() const override { return "BobWave"; }
    FrameStage stage() const override { return FrameStage::frameEnd; }

    // sin(fixedTime * pi * frequency), the bob of one full up-and-down per 2 / frequency seconds.
    static float sine(double fixedTime, float frequency);
    // Where a floater's frequency sits in the kept list, kept by the floater so that it finds
    // its sine without a search while its frequency stays.
    struct Place {
        float frequency = 0;
        int slot = -1;  // none: the list was full
        bool found = false;
    };

    // The same value as sine(), taken once per distinct clock reading and frequency.
    float keptSine(double fixedTime, float frequency);
    // Inline: every floater asks each frame, and all but the first at a frequency find the
    // sine kept at the place they kept.
    float keptSine(double fixedTime, float frequency, Place& place) {
        if (place.found && place.slot >= 0 && sameBits(place.frequency, frequency)) {
            const Kept& kept = kept_[static_cast<std::size_t>(place.slot)];
            if (kept.taken && sameBits(kept.fixedTime, fixedTime)) {
                return kept.sine;
            }
        }
        return takeSine(fixedTime, frequency, place);
    }

  private:
    float takeSine(double fixedTime, float frequency, Place& place);
    int slotOf(float frequency);

    struct Kept {
        double fixedTime;
        float frequency;
        float sine;
        bool taken;  // sine holds the sine of fixedTime
    };
    std::vector<Kept> kept_;  // one per frequency seen
};

}  // namespace wakeline
