#include "backends/desktop/desktop_window.h"

#include <SDL.h>

#include "backends/common/frame_steps.h"
#include "backends/common/gl_window.h"

#include <cstdlib>
#include <cstring>

namespace wakeline::desktop {

namespace {

// With no display SDL falls back to a driver that shows nothing, and a game run without
// --frames or --seconds would then play on unseen, for ever, without a word. Such a driver
// counts as a display only when asked for by name (SDL_VIDEODRIVER=offscreen, to draw without
// one). Call with the video subsystem started; empty when there is a display.
std::string missingDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool showsNothing = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                    std::strcmp(driver, "dummy") == 0);
    if (!showsNothing || (asked != nullptr && *asked != '\0')) {
        return {};
    }
    return std::string(
               "no display (DISPLAY and WAYLAND_DISPLAY are not set, and SDL found only "
               "its \"") +
           driver +
           "\" driver, which shows nothing): run with --headless, or set "
           "SDL_VIDEODRIVER=offscreen to draw without a display";
}

}  // namespace

DesktopWindow::~DesktopWindow() {
    close();
}

bool DesktopWindow::isDisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const bool available = missingDisplay().empty();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

bool DesktopWindow::open(const WindowSettings& settings, std::string& error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    if (std::string missing = missingDisplay(); !missing.empty()) {
        error = std::move(missing);
        close();
        return false;
    }
    if (settings.videoStarted) {
        settings.videoStarted();
    }
    const bool embedded = settings.context == backend::ShaderDialect::embedded30;
    backend::requestGlContext(settings.context);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        closeWindow();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error =
            std::string(embedded ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
            SDL_GetError();
        closeWindow();
        return false;
    }
    // The runner paces frames itself, to the runtime's target frame rate.
    SDL_GL_SetSwapInterval(0);
    return true;
}

void DesktopWindow::closeWindow() {
    backend::destroyGlWindow(window_, context_);
}

void DesktopWindow::close() {
    closeWindow();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
        // The last part of SDL in use also takes down what SDL started for itself (its
        // connection to the session bus).
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
    }
}

void DesktopWindow::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

int DesktopWindow::drawableWidth() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return width;
}

int DesktopWindow::drawableHeight() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return height;
}

bool DesktopWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::toggleFullscreen() {
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DesktopWindow::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace wakeline::desktop
