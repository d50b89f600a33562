#pragma once

// The one place that chooses the OpenGL headers. The renderer uses only what OpenGL 3.3 core and
// OpenGL ES 3.0 (WebGL 2) share, so a phone or browser build swaps this include and nothing else.
#if defined(__EMSCRIPTEN__) || defined(WAKELINE_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
