/*
 * Checks a limiter that scales interleaved stereo samples in place and carries its gain from one
 * process call to the next. Sine mixes below and above the ceiling each go through a fresh
 * limiter, and a single loud frame followed by silence shows how the gain recovers. The lengths
 * passed to process count frames, so a buffer holds twice as many floats.
 */
#include "engine/audio/peak_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wakeline {
namespace {

constexpr int rate = 48000;

// Interleaved stereo frames of a sine of the given peak, the right channel at half the left.
std::vector<float> sine(float peak, int frameCount) {
    std::vector<float> stereo(2 * static_cast<std::size_t>(frameCount));
    for (int frame = 0; frame < frameCount; ++frame) {
        const float value = peak * std::sin(2.0f * 3.14159265f * 440.0f * frame / rate);
        stereo[2 * frame] = value;
        stereo[2 * frame + 1] = value / 2;
    }
    return stereo;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

TEST(PeakLimiter, MixBelowTheCeilingPassesUntouched) {
    for (float peak : {0.0f, 0.1f, 0.5f, PeakLimiter::defaultCeiling * 0.999f}) {
        SCOPED_TRACE(peak);
        PeakLimiter limiter;
        const std::vector<float> original = sine(peak, 4800);
        std::vector<float> limited = original;
        limiter.process(limited.data(), 4800, rate);
        EXPECT_EQ(limited, original);
        EXPECT_EQ(limiter.gain(), 1.0f);
    }
}

TEST(PeakLimiter, LoudMixNeverPassesTheCeilingAndKeepsTheStereoBalance) {
    for (float peak : {1.0f, 2.0f, 8.0f}) {
        SCOPED_TRACE(peak);
        PeakLimiter limiter;
        std::vector<float> stereo = sine(peak, 4800);
        limiter.process(stereo.data(), 4800, rate);
        EXPECT_LE(peakOf(stereo), PeakLimiter::defaultCeiling);
        // The lower bound catches a limiter that meets the ceiling by turning the mix down further
        // than needed.
        EXPECT_GT(peakOf(stereo), PeakLimiter::defaultCeiling * 0.95f);
        for (std::size_t frame = 0; frame < stereo.size(); frame += 2) {
            ASSERT_NEAR(stereo[frame + 1], stereo[frame] / 2, 1e-6f) << "frame " << frame / 2;
        }
    }
}

TEST(PeakLimiter, GainRecoversOverTheReleaseAfterABurst) {
    PeakLimiter limiter;
    std::vector<float> burst = {4.0f, 4.0f};
    limiter.process(burst.data(), 1, rate);
    EXPECT_NEAR(burst[0], PeakLimiter::defaultCeiling, 1e-6f);
    const float reduction = 1 - limiter.gain();

    // One second of stereo, so both calls below fit as long as releaseFrames does not exceed rate.
    // Zeros stay zeros under any gain, so the buffer can be used again.
    std::vector<float> silence(2 * rate, 0.0f);
    const int releaseFrames = static_cast<int>(PeakLimiter::defaultReleaseSeconds * rate);
    limiter.process(silence.data(), releaseFrames, rate);
    // The release is a time constant: after that long the reduction has shrunk to 1/e, about 37%
    // of what it was, not to zero.
    EXPECT_NEAR(1 - limiter.gain(), reduction / std::exp(1.0f), 0.01f);
    limiter.process(silence.data(), rate, rate);
    EXPECT_GT(limiter.gain(), 0.99f);

    limiter.process(burst.data(), 1, rate);
    limiter.reset();
    EXPECT_EQ(limiter.gain(), 1.0f);
}

}  // namespace
}  // namespace wakeline
