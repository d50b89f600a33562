#include "backends/desktop/sound_start.h"

namespace wakeline::desktop {

SoundStart::SoundStart() : output_(std::make_unique<backend::AudioOutput>()) {
    if (!output_->start(error_)) {
        done_.store(true, std::memory_order_release);
        return;
    }
    thread_ = std::thread([this] {
        opened_ = output_->openDevice(error_);
        done_.store(true, std::memory_order_release);
    });
}

SoundStart::~SoundStart() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::unique_ptr<backend::AudioOutput> SoundStart::take(std::string& error) {
    if (thread_.joinable()) {
        thread_.join();
    }
    if (!opened_) {
        error = error_;
        // Takes the rest of SDL down where nothing else uses it, on this thread.
        output_.reset();
        return nullptr;
    }
    return std::move(output_);
}

}  // namespace wakeline::desktop
