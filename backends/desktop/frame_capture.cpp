/*
 * Pictures pass through pending_, guarded by mutex_, to one writer thread that encodes them in the
 * order they came. prepare() has to succeed before the first write(), as the writer does not
 * create the folder. finish() sets stopping_ and joins the writer once the queue is empty.
 */
#include "backends/desktop/frame_capture.h"

#include <cstdio>
#include <system_error>

#include "backends/desktop/screenshot.h"

namespace wakeline::desktop {

// writer_ is the last member, so the mutex, queue and flags it uses exist before the thread
// starts.
FrameCapture::FrameCapture(std::filesystem::path folder)
    : folder_(std::move(folder)), writer_([this] { writeLoop(); }) {}

FrameCapture::~FrameCapture() {
    finish();
}

std::string FrameCapture::finish() {
    // After the first call the writer is joined, so the destructor's call does nothing more.
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    return firstError();
}

bool FrameCapture::prepare(std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder_, code);
    if (code) {
        error = folder_.string() + ": cannot create the folder (" + code.message() + ")";
        return false;
    }
    return true;
}

void FrameCapture::write(long frame, int width, int height,
                         std::vector<std::uint8_t> bottomUpRgba) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({frame, width, height, std::move(bottomUpRgba)});
    }
    wake_.notify_one();
}

std::string FrameCapture::firstError() const {
    std::lock_guard lock(mutex_);
    return firstError_;
}

void FrameCapture::writeLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) {
            return;  // stopping, and everything is written
        }
        Picture picture = std::move(pending_.front());
        pending_.pop_front();
        // Encoding runs unlocked, so write() can queue meanwhile.
        lock.unlock();
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", picture.frame);
        std::string error;
        bool written =
            writePng(folder_ / name, picture.width, picture.height, picture.pixels, error);
        lock.lock();
        // A failure does not stop later pictures.
        if (!written && firstError_.empty()) {
            firstError_ = error;
        }
    }
}

}  // namespace wakeline::desktop
