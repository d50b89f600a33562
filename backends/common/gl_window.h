#pragma once

struct SDL_Window;

namespace wakeline::backend {

// Closes what SDL opened for drawing, the GL context before its window, and clears both, so a
// window half made by a failed open closes the same way as a whole one.
void destroyGlWindow(SDL_Window*& window, void*& context);

}  // namespace wakeline::backend
