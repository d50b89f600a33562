#pragma once

#include <cstdint>
#include <string>

namespace wakeline {
class Mixer;
}

namespace wakeline::backend {

// Plays a Mixer through an SDL audio device: SDL's audio thread calls Mixer::render for every
// block. Without a device (no sound card, as under Xvfb in CI) open() returns false with the
// cause and the game runs silent; the mixer then has to be advanced by its owner.
class AudioOutput {
  public:
    static constexpr int sampleRate = 48000;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The mixer must outlive this output (or its close()).
    bool open(Mixer& mixer, std::string& error);
    void close();
    bool isOpen() const { return device_ != 0; }
    // Silence without losing the voices' places (the window is minimised).
    void setPaused(bool paused);

  private:
    static void fill(void* userData, std::uint8_t* stream, int length);

    Mixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    int obtainedRate_ = sampleRate;
};

}  // namespace wakeline::backend
