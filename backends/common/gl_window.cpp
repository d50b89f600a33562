/*
 * Tears down an SDL window and its OpenGL context, skipping whichever is null, so a second call
 * does nothing.
 */
#include "backends/common/gl_window.h"

#include <SDL.h>

namespace wakeline::backend {

void destroyGlWindow(SDL_Window*& window, void*& context) {
    if (context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

}  // namespace wakeline::backend
