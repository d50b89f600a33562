#include "engine/audio/audio_clip.h"

#include <cassert>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/audio/wav_decoder.h"
#include "engine/core/content_error.h"

namespace wakeline {

namespace {

// Far beyond any sound of the game (a minute of 48 kHz stereo is 11 MiB); a larger file is a
// wrong path or a damaged file, and reading it whole would only exhaust memory.
constexpr std::uintmax_t largestFileBytes = 256u << 20;

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channelCount, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channelCount_(channelCount),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::loadFromFile(const std::filesystem::path& path,
                                                   const std::string& nameForMessages) {
    const std::string name = nameForMessages.empty() ? path.generic_string() : nameForMessages;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        throw ContentError(name + ": cannot read the file: " + error.message());
    }
    if (size > largestFileBytes) {
        throw ContentError(name + ": absurd size for a sound: " + std::to_string(size) +
                           " bytes, at most " + std::to_string(largestFileBytes) + " expected");
    }
    std::ifstream stream(path, std::ios::binary);
    // Not zero-filled first (new[] of bytes leaves them as they are): the read overwrites every
    // byte. (The browser build's library has no make_unique_for_overwrite.)
    const std::unique_ptr<std::byte[]> bytes(new std::byte[static_cast<std::size_t>(size)]);
    stream.read(reinterpret_cast<char*>(bytes.get()), static_cast<std::streamsize>(size));
    if (!stream || stream.gcount() != static_cast<std::streamsize>(size)) {
        throw ContentError(name + ": cannot read the file");
    }
    return loadFromMemory(std::span<const std::byte>(bytes.get(), static_cast<std::size_t>(size)),
                          name);
}

std::shared_ptr<AudioClip> AudioClip::loadFromMemory(std::span<const std::byte> bytes,
                                                     const std::string& nameForMessages) {
    DecodedWav decoded = decodeWav(bytes, nameForMessages);
    return std::shared_ptr<AudioClip>(new AudioClip(
        nameForMessages, decoded.sampleRate, decoded.channelCount, std::move(decoded.samples)));
}

std::shared_ptr<AudioClip> AudioClip::createFromSamples(std::string name, int sampleRate,
                                                        int channelCount,
                                                        std::vector<float> interleavedSamples) {
    assert((channelCount == 1 || channelCount == 2) && "a clip is mono or stereo");
    assert(sampleRate > 0 && "a clip needs a positive sample rate");
    assert(interleavedSamples.size() % static_cast<std::size_t>(channelCount) == 0 &&
           "a clip holds whole frames");
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), sampleRate, channelCount, std::move(interleavedSamples)));
}

float AudioClip::lengthSeconds() const {
    return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_);
}

}  // namespace wakeline
