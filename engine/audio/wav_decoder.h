#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace wakeline {

// The sound of a decoded WAV file: 16-bit PCM converted to floats in [-1, 1).
struct DecodedWav {
    int sampleRate = 0;
    int channelCount = 0;
    // Interleaved by frame: L R L R ... for stereo.
    std::vector<float> samples;
};

// Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo (plain or extensible format header).
// Throws ContentError "<nameForMessages>: <place>: <cause>" for anything else, and never reads
// outside `bytes`, whatever they hold.
DecodedWav decodeWav(std::span<const std::byte> bytes, const std::string& nameForMessages);

}  // namespace wakeline
