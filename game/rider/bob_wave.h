#pragma once

#include <string_view>
#include <vector>

#include "engine/core/engine_system.h"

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
    float keptSine(double fixedTime, float frequency, Place& place);

  private:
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
