#pragma once

#include "engine/input/key.h"
#include "engine/math/vector2.h"

namespace wakeline {

enum class InputEventKind {
    keyDown,
    keyUp,
    pointerDown,
    pointerMove,
    pointerUp,
    touchBegin,
    touchMove,
    touchEnd
};

// One thing a backend or an input script reports. Positions are screen pixels, origin at the
// bottom left. touchId names a finger for the touch kinds; key is used by the key kinds.
struct InputEvent {
    InputEventKind kind = InputEventKind::pointerMove;
    Key key = Key::none;
    Vector2 position{};
    int touchId = 0;

    bool operator==(const InputEvent&) const = default;
};

}  // namespace wakeline
