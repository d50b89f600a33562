/*
 * Computes the bobbing sine and shares it between callers with the same clock reading and
 * frequency. A caller's Place leads to a slot, and the slot's sine is renewed when the clock moves
 * on.
 */
#include "game/rider/bob_wave.h"

#include <cmath>

#include "engine/math/math_functions.h"

namespace wakeline {

namespace {

// Content sets a handful of frequencies; past this many each floater takes its own sine again
// rather than searching a long list.
constexpr std::size_t keptFrequencies = 8;

}  // namespace

float BobWave::sine(double fixedTime, float frequency) {
    return static_cast<float>(std::sin(fixedTime * math::piDouble * frequency));
}

float BobWave::keptSine(double fixedTime, float frequency) {
    Place place;
    return keptSine(fixedTime, frequency, place);
}

float BobWave::takeSine(double fixedTime, float frequency, Place& place) {
    // Slots are never removed or reordered, so a found place stays valid until its frequency
    // changes. A full list is remembered too, as slot -1, which spares later searches.
    if (!place.found || !sameBits(place.frequency, frequency)) {
        place = {frequency, slotOf(frequency), true};
    }
    if (place.slot < 0) {
        return sine(fixedTime, frequency);
    }
    Kept& kept = kept_[static_cast<std::size_t>(place.slot)];
    if (!kept.taken || !sameBits(kept.fixedTime, fixedTime)) {
        kept.taken = true;
        kept.fixedTime = fixedTime;
        kept.sine = sine(fixedTime, frequency);
    }
    return kept.sine;
}

int BobWave::slotOf(float frequency) {
    for (std::size_t slot = 0; slot < kept_.size(); ++slot) {
        if (sameBits(kept_[slot].frequency, frequency)) {
            return static_cast<int>(slot);
        }
    }
    if (kept_.size() == keptFrequencies) {
        return -1;
    }
    // Not yet taken, so takeSine fills in the sine before anyone reads it.
    kept_.push_back({0, frequency, 0, false});
    return static_cast<int>(kept_.size() - 1);
}

}  // namespace wakeline
