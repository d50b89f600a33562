#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wakeline::testing {

// Builds RIFF files byte by byte, so that tests can make both good and damaged WAVs.
class WavBytes {
  public:
    WavBytes& text(const std::string& fourCc);
    WavBytes& u16(std::uint16_t value);
    WavBytes& u32(std::uint32_t value);
    WavBytes& samples(std::initializer_list<std::int16_t> values);
    WavBytes& samples(const std::vector<std::int16_t>& values);
    WavBytes& append(const WavBytes& other);
    // A chunk header with the size of `payload`, the payload, and the pad byte of odd sizes.
    WavBytes& chunk(const std::string& id, const WavBytes& payload);

    const std::vector<std::byte>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    std::vector<std::byte> bytes_;
};

// The 16 bytes of a plain PCM 'fmt ' chunk payload.
WavBytes formatFields(std::uint16_t channelCount, std::uint32_t sampleRate,
                      std::uint16_t bitsPerSample = 16, std::uint16_t formatTag = 1);
// "RIFF", the size of what follows, "WAVE", then `chunks`.
WavBytes riffWave(const WavBytes& chunks);
// A complete 16-bit PCM file.
std::vector<std::byte> pcmWav(std::uint16_t channelCount, std::uint32_t sampleRate,
                              const std::vector<std::int16_t>& interleavedSamples);

}  // namespace wakeline::testing
