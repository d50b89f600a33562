#pragma once

#include <string>
#include <vector>

#include "engine/input/key.h"

namespace wakeline::backend {

// What a key does in keyboard play. Each acts as a finger on the screen (touches queued on the
// input), so bindings, tints and the swipe detector behave as they do for a thumb, and a
// recording of the input replays keyboard play too.
enum class KeyAction {
    holdWidget,   // a finger rests on the widget while the key is held
    steerSlider,  // a finger on the slider's handle slides by `amount` value units per second
    pressButton,  // a finger taps the widget: down with the key, up when it is let go
    swipe,        // a quick stroke over a quarter of the screen; amount > 0 up, < 0 down
};

// A widget target, as input scripts write them: an object path from a scene root
// ("Canvas/MainPanel/Play"), "@Class.Field" (the object a reference field of a Class behaviour
// points to) or "#Class.Operation" (the widget whose click or pointer binding calls that
// operation of a Class behaviour). The first target that is active in the hierarchy (and, for
// buttons, interactable) is used, so one list covers every panel that may be showing.
struct KeyBinding {
    Key key = Key::none;
    KeyAction action = KeyAction::pressButton;
    std::vector<std::string> targets;
    float amount = 0;
};

struct KeyboardMapping {
    std::vector<KeyBinding> bindings;
};

// Up holds the ride control, left and right steer, W and S swipe up and down, Return presses the
// showing panel's main button and Escape its back button. Keypad Enter and space are not bound
// here: they reach the game as plain keys.
KeyboardMapping defaultKeyboardMapping();

}  // namespace wakeline::backend
