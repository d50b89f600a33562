#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wakeline {

// A sound held in memory as float samples, ready for the mixer. Immutable once made, so one clip
// is shared by every voice and source that plays it, across threads.
class AudioClip {
  public:
    // Reads a 16-bit PCM WAV file, mono or stereo, at any sample rate. Throws ContentError naming
    // the file and the cause when the file is missing, unreadable or not such a WAV.
    // nameForMessages becomes the clip's name; by default the path.
    static std::shared_ptr<AudioClip> loadFromFile(const std::filesystem::path& path,
                                                   const std::string& nameForMessages = {});
    // The same from bytes already in memory; `nameForMessages` becomes the clip's name.
    static std::shared_ptr<AudioClip> loadFromMemory(std::span<const std::byte> bytes,
                                                     const std::string& nameForMessages);
    // A clip made by code (tones, tests). `interleavedSamples` holds channelCount floats per
    // frame; precondition: channelCount is 1 or 2, sampleRate > 0, whole frames.
    static std::shared_ptr<AudioClip> createFromSamples(std::string name, int sampleRate,
                                                        int channelCount,
                                                        std::vector<float> interleavedSamples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channelCount() const { return channelCount_; }
    std::size_t frameCount() const {
        return samples_.size() / static_cast<std::size_t>(channelCount_);
    }
    // Interleaved by frame (L R L R ... for stereo), each in [-1, 1].
    std::span<const float> samples() const { return samples_; }
    float lengthSeconds() const;

  private:
    AudioClip(std::string name, int sampleRate, int channelCount, std::vector<float> samples);

    std::string name_;
    int sampleRate_;
    int channelCount_;
    std::vector<float> samples_;
};

}  // namespace wakeline
