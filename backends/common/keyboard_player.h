#pragma once

#include <optional>
#include <vector>

#include "backends/common/keyboard_mapping.h"
#include "engine/input/input_event.h"
#include "engine/math/vector2.h"

namespace wakeline {
class ComponentRegistry;
class Input;
class Runtime;
}  // namespace wakeline

namespace wakeline::backend {

// Plays the keyboard mapping as fingers on the screen: each bound key puts a finger of its own
// (a touch queued on the input) on its widget, so the event system, the widgets' bindings and
// tints and the swipe detector see exactly what a player's thumb would make, and a recording of
// the input replays it. Holding Up is a finger resting on the ride control; Left and Right drag
// a finger along the steering slider; Return and Escape tap a button; W and S draw a quick
// stroke up or down (while another key's finger holds the primary pointer, that finger makes
// the stroke: it lifts, touches down again and moves, as a thumb that swipes from a held control
// does).
class KeyboardPlayer {
  public:
    // Fingers of the keyboard are numbered from here, clear of a real screen's.
    static constexpr int firstFinger = 1000;

    KeyboardPlayer(Runtime& runtime, const ComponentRegistry& registry, KeyboardMapping mapping);

    // A key event of the window (the key reaches the game as a key as well). Fingers go on
    // the input at once.
    void keyEvent(Input& input, const InputEvent& event);
    // Before each frame: steering fingers slide on, a stroke in progress moves on.
    void beforeFrame(Input& input, float unscaledSeconds);
    // Lifts every finger (the window lost the keyboard).
    void releaseAll(Input& input);

  private:
    struct Finger {
        const KeyBinding* binding = nullptr;
        int id = 0;
        Vector2 position{};
        float sliderValue = 0;  // steering: the value under the finger
    };
    struct Stroke {
        float direction = 1;  // +1 up, -1 down
        int step = 0;
        std::optional<int> finger;  // a held finger that makes the stroke, else one of its own
        Vector2 start{};
    };
    const KeyBinding* bindingOf(Key key) const;
    void press(Input& input, const KeyBinding& binding);
    void lift(Input& input, Key key);
    void advanceStroke(Input& input, std::optional<int> primaryFinger);
    Finger* findFinger(int id);

    Runtime& runtime_;
    const ComponentRegistry& registry_;
    KeyboardMapping mapping_;
    std::vector<Finger> fingers_;
    std::vector<Stroke> strokes_;
};

}  // namespace wakeline::backend
