#pragma once

#include <optional>

#include "engine/math/vector3.h"

namespace wakeline {

class Camera;
class Controller;
class Transform;

// Where autoplay wants the rider on the road ahead: clear of every obstacle, or on the first one.
enum class SteeringAim { avoid, hit };

// Chooses the steering slider's value from the course ahead: the rider swings about the steering
// pivot as the slider turns it (180 = straight), so each candidate value puts the rider at a
// known point beside the course; the one with the most room from the obstacles ahead (or, to
// crash, the least) wins, ties going to the present value (straight ahead on a clear road).
// None when the slider is close enough to that value already. With a camera, only what lies
// inside its picture counts, as a player sees no more than the screen.
std::optional<float> chooseSteering(const Controller& controller, const Transform& rider,
                                    Vector3 courseForward, SteeringAim aim,
                                    const Camera* seenThrough = nullptr);

}  // namespace wakeline
