#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backends/common/render_device.h"

struct SDL_Window;

namespace wakeline::desktop {

struct WindowSettings {
    std::string title = "Wakeline";
    int width = 540;  // portrait by default, a phone's shape at half size
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    // desktopCore33: OpenGL 3.3 core; embedded30: OpenGL ES 3.0, as phones have (and as tests
    // use to check the shaders keep to the shared subset).
    backend::ShaderDialect context = backend::ShaderDialect::desktopCore33;
    // Once SDL's video is started, before the window and its context are made (which, the
    // graphics driver starting, is most of the wait): what may start beside them starts here.
    std::function<void()> videoStarted;
};

// An SDL window with an OpenGL 3.3 core (or ES 3.0) context made current on the calling thread.
// open() fails (returns false with the cause) when there is no display or no such context; the
// object is then empty and close() is harmless. Once videoStarted has been called SDL's video
// stays started, even when the window then fails, until close(), so that whatever videoStarted
// began can be ended before it.
class DesktopWindow {
  public:
    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Whether this machine has a display a window can go on (tests skip without one). SDL's
    // offscreen and dummy drivers count only when SDL_VIDEODRIVER names them.
    static bool isDisplayAvailable();

    bool open(const WindowSettings& settings, std::string& error);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Size in the window system's units, which mouse positions use.
    void windowSize(int& width, int& height) const;
    // Drawable size in pixels (differs from the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    void toggleFullscreen();
    bool isFullscreen() const;
    void swapBuffers();

  private:
    void closeWindow();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoStarted_ = false;
};

}  // namespace wakeline::desktop
