/*
 * Opens and closes the SDL window and GL context that draw on the page's canvas. open() works in
 * order, video, context settings, window, context, and each later failure goes through close(), as
 * does the destructor.
 */
#include "backends/web/web_canvas.h"

#include <SDL.h>

#include "backends/common/frame_steps.h"
#include "backends/common/gl_window.h"

namespace wakeline::web {

WebCanvas::~WebCanvas() {
    close();
}

bool WebCanvas::open(std::string& error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no canvas: ") + SDL_GetError();
        return false;
    }
    // Set before the window is made, so close() also ends the video subsystem when a later step
    // fails.
    videoStarted_ = true;
    // OpenGL ES 3.0 is WebGL 2 in the browser.
    backend::requestGlContext(backend::ShaderDialect::embedded30);
    // Resizable: the canvas takes the size the page's style gives it, and follows it.
    window_ = SDL_CreateWindow("Wakeline", 0, 0, 540, 960,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        // The message is read before close(), whose own SDL calls could replace it.
        error = std::string("cannot use the canvas: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string("no WebGL 2: ") + SDL_GetError();
        close();
        return false;
    }
    return true;
}

void WebCanvas::close() {
    // The window and context must go before the video subsystem they depend on.
    backend::destroyGlWindow(window_, context_);
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
}

void WebCanvas::cssSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void WebCanvas::pixelSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

}  // namespace wakeline::web
