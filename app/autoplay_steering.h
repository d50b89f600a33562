#pragma once

#include <optional>
#include <vector>

#include "engine/math/vector3.h"

namespace wakeline {

class Camera;
class Controller;
class Shark;
class Transform;

// Where autoplay wants the rider on the road ahead: clear of every obstacle, or on the first one.
enum class SteeringAim { avoid, hit };

// Chooses the steering slider's value from the course ahead: the rider swings about the steering
// pivot as the slider turns it (180 = straight), so each candidate value puts the rider at a
// known point beside the course; the one with the most room from the obstacles ahead (or, to
// crash, the least) wins, ties going to the present value (straight ahead on a clear road).
// None when the slider is close enough to that value already. Sharks carry no collider, so the
// caller names the scene's sharks (the ones not swimming are passed over). With a camera, only
// what lies inside its picture counts, as a player sees no more than the screen.
std::optional<float> chooseSteering(const Controller& controller, const Transform& rider,
                                    Vector3 courseForward, SteeringAim aim,
                                    const std::vector<const Shark*>& sharks,
                                    const Camera* seenThrough = nullptr);

}  // namespace wakeline
