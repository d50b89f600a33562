#pragma once

namespace wakeline {

// Keeps a mix below full scale without the crackle of clipping: when a frame would pass the
// ceiling the gain drops at once to just what keeps it at the ceiling, then recovers smoothly
// towards 1 with the release time. Both channels share the gain, so the stereo image holds.
// A mix that stays below the ceiling passes through untouched.
class PeakLimiter {
  public:
    // −1 dBFS: room left for the output's own conversion to 16 bits.
    static constexpr float defaultCeiling = 0.891f;
    static constexpr float defaultReleaseSeconds = 0.25f;

    explicit PeakLimiter(float ceiling = defaultCeiling,
                         float releaseSeconds = defaultReleaseSeconds);

    // Limits frameCount interleaved stereo frames in place.
    void process(float* interleavedStereo, int frameCount, int sampleRate);
    // The gain the next frame starts from (1: not limiting).
    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }
    // Forgets any reduction in progress (after a pause, so silence does not start ducked).
    void reset() { gain_ = 1; }

  private:
    float ceiling_;
    float releaseSeconds_;
    float gain_ = 1;
};

}  // namespace wakeline
