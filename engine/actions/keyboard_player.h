#pragma once

#include <optional>
#include <vector>

#include "engine/actions/input_actions.h"
#include "engine/input/input_event.h"
#include "engine/math/vector2.h"

namespace wakeline {

class ComponentRegistry;
class Input;
class Runtime;

// Plays the keys of the input actions as fingers on the screen: each bound key puts a finger of
// its own (a touch queued on the input) on its action's widget, so the event system, the
// widgets' bindings and tints and the swipe detector see exactly what a player's thumb would
// make, and a recording of the input replays it. A hold rests a finger on the widget; a steer
// drags one along the slider; a tap taps a button; a swipe draws a quick stroke up or down
// (while another key's finger holds the primary pointer, that finger makes the stroke: it lifts,
// touches down again and moves, as a thumb that swipes from a held control does). The desktop
// window and input scripts both play keys through it.
class KeyboardPlayer {
  public:
    // Fingers of the keyboard are numbered from here, clear of a real screen's.
    static constexpr int firstFinger = 1000;

    KeyboardPlayer(const Runtime& runtime, const ComponentRegistry& registry, InputActions actions);

    // A key event of the window (the key reaches the game as a key as well). Fingers go on
    // the input at once.
    void keyEvent(Input& input, const InputEvent& event);
    // Before each frame: steering fingers slide on, a stroke in progress moves on.
    void beforeFrame(Input& input, float unscaledSeconds);
    // Lifts every finger (the window lost the keyboard).
    void releaseAll(Input& input);
    // No stroke is under way (fingers held by keys may rest).
    bool idle() const { return strokes_.empty(); }

  private:
    struct Finger {
        Key key = Key::none;
        const InputAction* action = nullptr;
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
    void press(Input& input, Key key, const InputAction& action);
    void lift(Input& input, Key key);
    void advanceStroke(Input& input, std::optional<int> primaryFinger);
    Finger* findFinger(int id);

    const Runtime& runtime_;
    const ComponentRegistry& registry_;
    InputActions actions_;
    std::vector<Finger> fingers_;
    std::vector<Stroke> strokes_;
};

}  // namespace wakeline
