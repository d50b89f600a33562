#pragma once

#include <optional>
#include <vector>

#include "backends/desktop/keyboard_mapping.h"
#include "engine/core/handle.h"
#include "engine/input/input_event.h"
#include "engine/math/vector2.h"

namespace wakeline {
class Component;
class ComponentRegistry;
class Input;
class Runtime;
}  // namespace wakeline

namespace wakeline::desktop {

// Plays the keyboard mapping: bound keys press and hold widgets through the widgets' own pointer
// handlers (the ones the event system calls for a finger, so bindings and pressed tints work and
// the pointer stays free for the mouse), steer sliders through their value setter, and swipe
// with a short pointer drag queued on the input.
class KeyboardPlayer {
  public:
    KeyboardPlayer(Runtime& runtime, const ComponentRegistry& registry, KeyboardMapping mapping);

    // A key event of the window (the key reaches the game as a key as well).
    void keyEvent(const InputEvent& event);
    // Before each frame: held steering moves the slider, a swipe in progress moves on.
    void beforeFrame(Input& input, float unscaledSeconds);
    // Lets go of everything held (the window lost the keyboard).
    void releaseAll();

  private:
    struct Held {
        const KeyBinding* binding = nullptr;
        Handle<Component> taker;  // the widget component whose handlers were called
    };
    struct Swipe {
        float direction = 1;
        int step = 0;
    };
    const KeyBinding* bindingOf(Key key) const;
    void press(const KeyBinding& binding);
    void release(Key key);

    Runtime& runtime_;
    const ComponentRegistry& registry_;
    KeyboardMapping mapping_;
    std::vector<Held> held_;
    std::vector<Swipe> swipes_;
};

}  // namespace wakeline::desktop
