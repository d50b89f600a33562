#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wakeline::desktop {

// Writes pictures of a running game as numbered PNG files (frame_000042.png) on a thread of its
// own, so that encoding them does not hold up the frames being timed. Only the read-back of the
// pixels stays on the caller's thread.
class FrameCapture {
  public:
    explicit FrameCapture(std::filesystem::path folder);
    // Waits until every picture handed over is written (finish()).
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // Creates the folder; false with the cause when it cannot.
    bool prepare(std::string& error);
    // Hands over RGBA8 rows bottom to top, as OpenGL reads them.
    void write(long frame, int width, int height, std::vector<std::uint8_t> bottomUpRgba);
    // The first write that failed ("" while none has).
    std::string firstError() const;
    // Writes what is still pending, ends the writer and returns firstError(); nothing may be
    // written after it.
    std::string finish();

  private:
    struct Picture {
        long frame = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> pixels;
    };

    void writeLoop();

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Picture> pending_;
    std::string firstError_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace wakeline::desktop
