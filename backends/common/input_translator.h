#pragma once

#include <optional>
#include <vector>

#include <SDL_events.h>

#include "engine/input/input_event.h"

namespace wakeline::backend {

// SDL's key code for each engine key the game reads; none for keys the engine does not know.
std::optional<Key> keyFromSdl(SDL_Keycode code);

// Turns SDL's mouse, finger and key events into the engine's input events, in window pixels
// with the origin at the bottom left: the left mouse button is the pointer, every finger a touch
// (the engine's input makes the first finger the primary pointer, so the interface and the swipe
// detector see a finger as they see the mouse). Mouse events SDL makes up from touches, other
// mouse buttons, key repeats and keys the engine does not know are dropped.
class InputTranslator {
  public:
    // Window size in SDL's window coordinates and the drawable size in pixels (they differ on
    // high-density screens).
    void setWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

  private:
    Vector2 fromWindow(int x, int y) const;
    Vector2 fromNormalised(float x, float y) const;

    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
};

}  // namespace wakeline::backend
