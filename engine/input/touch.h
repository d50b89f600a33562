#pragma once

#include "engine/math/vector2.h"

namespace wakeline {

// began and ended hold for the one frame in which the finger came down or lifted.
enum class TouchPhase { began, moved, stationary, ended };

struct Touch {
    int fingerId = 0;
    Vector2 position{};       // screen pixels, origin bottom left
    Vector2 deltaPosition{};  // movement during this frame
    TouchPhase phase = TouchPhase::began;
};

}  // namespace wakeline
