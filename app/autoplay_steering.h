#pragma once

#include <optional>
#include <vector>

#include "app/course_map.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace wakeline {

class Camera;
class Controller;
class PathCurve;
class PathFollower;
class Shark;
class Transform;

// Where autoplay wants the rider on the road ahead: clear of every obstacle, or on the first one.
enum class SteeringAim { avoid, hit };

// What a player's steering is limited by.
struct SteeringLimits {
    // Only what lies inside this camera's picture counts, as a player sees no more than the
    // screen (none: everything ahead).
    const Camera* seenThrough = nullptr;
    // Where the thumb is already heading: kept unless another value gives clearly more room, and
    // the answer is measured against it rather than the slider. A player late by a reaction time
    // who changes sides on every small difference ends up between them, on the obstacle.
    std::optional<float> intended;
    // Seconds before a new value is acted on; until then the rider goes where it is heading.
    float reactionSeconds = 0;
};

// What one rider's looks at the road keep from one look to the next, for the answers they would
// work out again each time: the course read once, and the slider values weighed with the turn
// each gives the steering pivot.
class SteeringMemory {
  public:
    // The map of the course, read again once it no longer describes the curve.
    const CourseMap& mapOf(const PathCurve& curve);

    // A slider value weighed, and the pivot's turn at it.
    struct Candidate {
        float value = 0;
        Quaternion turn;
    };
    // The values from one end of the steering's reach to the other, clamped to the slider's range.
    const std::vector<Candidate>& candidates(float minValue, float maxValue);
    // The pivot's turn at a value (kept when it is one of the candidates).
    Quaternion turnAt(float value) const;

    // The rows of course distances a look reads (round the rider, and along the road ahead),
    // kept so that each look counts them again into the same storage.
    CourseRow& riderRow() { return riderRow_; }
    CourseRow& roadAhead() { return roadAhead_; }

  private:
    std::optional<CourseMap> map_;
    CourseRow riderRow_;
    CourseRow roadAhead_;
    std::vector<Candidate> candidates_;
    float minValue_ = 0;
    float maxValue_ = 0;
};

// Chooses the steering slider's value from the course ahead: the rider swings about the steering
// pivot as the slider turns it (180 = straight), so each candidate value puts the rider at a
// known side of the course; the one with the most room from the obstacles ahead (or, to crash,
// the least) wins, ties going to the present value (straight ahead on a clear road). Obstacles
// are placed along the course the follower runs on, so bends are read as a player reads them.
// None when the slider is close enough to that value already. Sharks carry no collider, so the
// caller names the scene's sharks (the ones not swimming are passed over). The memory is the
// rider's own, kept from its last look.
std::optional<float> chooseSteering(const Controller& controller, const Transform& rider,
                                    const PathFollower& course, SteeringAim aim,
                                    const std::vector<const Shark*>& sharks, SteeringMemory& memory,
                                    const SteeringLimits& limits = {});

}  // namespace wakeline
