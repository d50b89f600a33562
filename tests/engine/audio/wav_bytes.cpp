/*
 * Writes the bytes of WAV files, numbers in little-endian order, into one growing buffer.
 * Appending methods return the object itself so that calls chain, and the larger builders nest:
 * pcmWav puts a format chunk and a data chunk inside riffWave. Sizes are taken from the payload as
 * it is at that moment, so a payload must be complete before it is wrapped.
 */
#include "tests/engine/audio/wav_bytes.h"

namespace wakeline::testing {

WavBytes& WavBytes::text(const std::string& fourCc) {
    for (char letter : fourCc) {
        bytes_.push_back(static_cast<std::byte>(letter));
    }
    return *this;
}

WavBytes& WavBytes::u16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::byte>(value & 0xFF));
    bytes_.push_back(static_cast<std::byte>(value >> 8));
    return *this;
}

WavBytes& WavBytes::u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value & 0xFFFF));
    return u16(static_cast<std::uint16_t>(value >> 16));
}

WavBytes& WavBytes::samples(std::initializer_list<std::int16_t> values) {
    // The explicit vector selects the other overload; passing the list on would call this one
    // again.
    return samples(std::vector<std::int16_t>(values));
}

WavBytes& WavBytes::samples(const std::vector<std::int16_t>& values) {
    for (std::int16_t value : values) {
        u16(static_cast<std::uint16_t>(value));
    }
    return *this;
}

WavBytes& WavBytes::append(const WavBytes& other) {
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
    return *this;
}

WavBytes& WavBytes::chunk(const std::string& id, const WavBytes& payload) {
    // The size leaves out the pad byte: a payload of 3 bytes is written with size 3 and takes up
    // 4.
    text(id).u32(static_cast<std::uint32_t>(payload.size())).append(payload);
    if (payload.size() % 2 != 0) {
        bytes_.push_back(std::byte{0});
    }
    return *this;
}

WavBytes formatFields(std::uint16_t channelCount, std::uint32_t sampleRate,
                      std::uint16_t bitsPerSample, std::uint16_t formatTag) {
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz the byte rate below is then
    // 176400.
    const auto blockAlign = static_cast<std::uint16_t>(channelCount * bitsPerSample / 8);
    return WavBytes()
        .u16(formatTag)
        .u16(channelCount)
        .u32(sampleRate)
        .u32(sampleRate * blockAlign)
        .u16(blockAlign)
        .u16(bitsPerSample);
}

WavBytes riffWave(const WavBytes& chunks) {
    return WavBytes()
        .text("RIFF")
        .u32(static_cast<std::uint32_t>(4 + chunks.size()))
        .text("WAVE")
        .append(chunks);
}

std::vector<std::byte> pcmWav(std::uint16_t channelCount, std::uint32_t sampleRate,
                              const std::vector<std::int16_t>& interleavedSamples) {
    // bytes() refers into a temporary; returning by value copies the bytes out before it is gone.
    return riffWave(WavBytes()
                        .chunk("fmt ", formatFields(channelCount, sampleRate))
                        .chunk("data", WavBytes().samples(interleavedSamples)))
        .bytes();
}

}  // namespace wakeline::testing
