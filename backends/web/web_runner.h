#pragma once

#include <filesystem>
#include <functional>

#include "engine/actions/input_actions.h"

namespace wakeline {
struct EngineContext;
class Runtime;
}  // namespace wakeline

namespace wakeline::web {

struct WebOptions {
    // Before every frame, ahead of the page's own input (the session's drivers).
    std::function<void(Runtime&)> beforeFrame;
    // After every frame (the saved progress goes to the browser's storage from here).
    std::function<void()> afterFrame;
    // Keyboard play: the keys of the input actions, as in the window.
    InputActions keyboard;
    // Shader files; empty: <content root>/shaders.
    std::filesystem::path shaderFolder;
    std::filesystem::path fontFile;  // empty: <content root>/fonts/DejaVuSans.ttf
};

// Plays the context's runtime on the page's canvas from the browser's frame callback, at the
// runtime's target frame rate, and returns at once: the loop lives on with the page. False when
// the canvas has no WebGL 2 (said on stderr and to the page). Touches, the mouse and keys reach
// the engine's input as on the desktop, keys playing the input actions as in the window; sound
// starts with the first touch or key (the browser's rule) and, with time, stands still while the
// page is hidden. The context and the options must outlive the page.
bool startWeb(EngineContext& context, const WebOptions& options);

}  // namespace wakeline::web
