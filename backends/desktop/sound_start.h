#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "backends/common/audio_output.h"

namespace wakeline::desktop {

// The default sound device opening on a thread of its own, beside the window's start and the
// first frames, so that neither waits for the sound system (which, where there is no sound card,
// takes a tenth of a second to give up).
class SoundStart {
  public:
    // Starts SDL's sound here and opens the device on the other thread. Make it on the thread
    // that starts SDL's video, once that is started: both start what SDL shares between them
    // (its session-bus connection), which is not safe from two threads at once.
    SoundStart();
    // Waits for the other thread.
    ~SoundStart();
    SoundStart(const SoundStart&) = delete;
    SoundStart& operator=(const SoundStart&) = delete;

    // The opening is over, one way or the other: take() does not wait.
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Waits for the opening; the open output, silent until played, or null with the cause.
    std::unique_ptr<backend::AudioOutput> take(std::string& error);

  private:
    std::unique_ptr<backend::AudioOutput> output_;
    std::string error_;
    bool opened_ = false;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

}  // namespace wakeline::desktop
