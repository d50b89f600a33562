#include "engine/audio/peak_limiter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace wakeline {

PeakLimiter::PeakLimiter(float ceiling, float releaseSeconds)
    : ceiling_(ceiling), releaseSeconds_(releaseSeconds) {
    assert(ceiling > 0 && ceiling <= 1 && "the ceiling lies in (0, 1]");
    assert(releaseSeconds > 0 && "the release takes some time");
}

void PeakLimiter::process(float* interleavedStereo, int frameCount, int sampleRate) {
    assert(sampleRate > 0 && "the sample rate must be positive");
    // One pole towards 1: after releaseSeconds the reduction has shrunk to about a third.
    const float recovery =
        1.0f - std::exp(-1.0f / (releaseSeconds_ * static_cast<float>(sampleRate)));
    for (int frame = 0; frame < frameCount; ++frame) {
        float* left = interleavedStereo + 2 * frame;
        float* right = left + 1;
        const float level = std::max(std::fabs(*left), std::fabs(*right));
        if (level * gain_ > ceiling_) {
            gain_ = ceiling_ / level;
        }
        // The clamp only catches the rounding of ceiling / level × level.
        *left = std::clamp(*left * gain_, -ceiling_, ceiling_);
        *right = std::clamp(*right * gain_, -ceiling_, ceiling_);
        gain_ += (1.0f - gain_) * recovery;
    }
}

}  // namespace wakeline
