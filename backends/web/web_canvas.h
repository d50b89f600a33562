#pragma once

#include <string>

struct SDL_Window;

namespace wakeline::web {

// The page's canvas (#canvas) as an SDL window with a WebGL 2 context. The page's style sizes
// the canvas; its pixels follow that size times the device-pixel ratio, so the picture is sharp
// on a phone. open() fails (false with the cause) where the browser has no WebGL 2.
class WebCanvas {
  public:
    WebCanvas() = default;
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    bool open(std::string& error);
    void close();

    // Size in CSS pixels, which pointer positions use.
    void cssSize(int& width, int& height) const;
    // Size of the drawing buffer in device pixels.
    void pixelSize(int& width, int& height) const;

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoStarted_ = false;
};

}  // namespace wakeline::web
