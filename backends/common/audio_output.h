#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace wakeline {
class Mixer;
}

namespace wakeline::backend {

// Plays a Mixer through an SDL audio device: SDL's audio thread calls Mixer::render for every
// block. Without a device (no sound card, as under Xvfb in CI) opening fails with the cause and
// the game runs silent; the mixer then has to be advanced by its owner.
//
// Opening comes in steps so that a window need not wait for it: start() starts SDL's sound on
// the thread that starts the rest of SDL, openDevice() may then run on any thread (a failed one
// takes SDL's sound down again there, which can take a tenth of a second: SDL's device watcher
// sleeps in steps that long), and play() hands the open device the mixer.
class AudioOutput {
  public:
    static constexpr int sampleRate = 48000;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool start(std::string& error);
    // The default device, silent until play(). On failure SDL's sound is wound down again, and
    // the rest of SDL is left to close().
    bool openDevice(std::string& error);
    // The mixer must outlive this output (or its close()).
    void play(Mixer& mixer);

    void close();
    bool isOpen() const { return device_ != 0; }
    // Silence without losing the voices' places (the window is minimised).
    void setPaused(bool paused);

  private:
    static void fill(void* userData, std::uint8_t* stream, int length);
    void stopSound();

    std::atomic<Mixer*> mixer_ = nullptr;
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    // This output started SDL's sound, so it takes SDL down once nothing else uses it.
    bool quitsSdl_ = false;
    int obtainedRate_ = sampleRate;
};

}  // namespace wakeline::backend
