#pragma once

#include <string>
#include <vector>

#include "engine/input/key.h"

namespace wakeline::desktop {

// What a key does in keyboard play. Each acts through the same paths as the mouse: pointer
// events at a widget's place, or the slider's own value setter, so bindings, tints and the swipe
// detector behave as they do for a finger.
enum class KeyAction {
    holdWidget,   // pointer down on the widget while the key is held, up when it is let go
    steerSlider,  // the slider's value moves by `amount` per second while the key is held
    pressButton,  // a click on the widget (pointer down, then up on the next frame)
    swipe,        // a quick drag across the screen centre; amount > 0 up, < 0 down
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

}  // namespace wakeline::desktop
