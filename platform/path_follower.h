#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/reflect/type_builder.h"
#include "platform/path_curve.h"

namespace wakeline {

// What a follower does when it reaches an end of its curve.
enum class EndOfPath {
    stop = 0,     // stays at the end
    loop = 1,     // starts again from the other end (a closed curve simply goes on)
    reverse = 2,  // turns round and travels back
};

// Moves its object along a PathCurve at `speed` units per second of game time, every frame,
// facing the direction of travel. The game sets the speed and reads the object's position.
class PathFollower final : public Behaviour {
  public:
    Handle<PathCurve> pathCurve;
    float speed = 0;
    // Distance along the curve, units from its start; settable to place the follower.
    float distanceTravelled = 0;
    EndOfPath endOfPath = EndOfPath::stop;
    // Travelling back towards the start (reverse mode, or a negative speed).
    bool travellingBackwards = false;

    static void reflect(TypeBuilder<PathFollower>& type);

    // Advances by one step of `seconds` and places the object (update() does this per frame).
    void advance(float seconds);
    // Places the object at distanceTravelled without moving on.
    void place();
    bool isAtEnd() const;

  protected:
    void start() override;
    void update() override;

  private:
    // The last facing placed and its rotation: a follower standing still, or on a straight,
    // faces the same way frame after frame.
    Vector3 facing_{};
    Quaternion facingRotation_{};
    bool faced_ = false;
};

}  // namespace wakeline
