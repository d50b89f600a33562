/*
 * Moves an object along a curve by keeping one number, the distance travelled, and deriving its
 * place from it. Each frame update() passes the frame time to advance(), which steps that
 * distance, fits it to the curve and then calls place() to write position and rotation together.
 * Distance and direction flag are public fields carried between frames, so a change made outside
 * takes effect at the next placing.
 */
#include "platform/path_follower.h"

#include <cmath>
#include <cstring>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/math_functions.h"

namespace wakeline {

void PathFollower::reflect(TypeBuilder<PathFollower>& type) {
    type.field("pathCurve", &PathFollower::pathCurve)
        .field("speed", &PathFollower::speed)
        .field("distanceTravelled", &PathFollower::distanceTravelled)
        .field("endOfPath", &PathFollower::endOfPath)
        .field("travellingBackwards", &PathFollower::travellingBackwards);
}

void PathFollower::start() {
    place();
}

void PathFollower::update() {
    advance(runtime().time().deltaTime);
}

bool PathFollower::isAtEnd() const {
    if (!pathCurve || pathCurve->closed()) {
        return false;
    }
    // The end is judged by the direction flag alone, 0 when travelling backwards and the full
    // length otherwise; the sign of speed plays no part.
    return travellingBackwards ? distanceTravelled <= 0 : distanceTravelled >= pathCurve->length();
}

void PathFollower::advance(float seconds) {
    if (!pathCurve) {
        return;
    }
    const float total = pathCurve->length();
    const float step = speed * seconds;
    // A curve without length would be a zero divisor below, and a step that is not finite would
    // spoil the stored distance for later frames. The distance stays as it was, but the object is
    // still placed.
    if (total <= 0 || !std::isfinite(step)) {
        place();
        return;
    }
    float distance = distanceTravelled + (travellingBackwards ? -step : step);
    if (pathCurve->closed()) {
        distance = math::repeat(distance, total);
    } else {
        switch (endOfPath) {
            case EndOfPath::stop:
                distance = math::clamp(distance, 0.0f, total);
                break;
            case EndOfPath::loop:
                distance = math::repeat(distance, total);
                break;
            case EndOfPath::reverse: {
                // Bounce off the ends as often as the step needs (a long step on a short curve):
                // every whole length passed is one turn.
                const double lengths = std::floor(static_cast<double>(distance) / total);
                // On a length of 10, a distance of 12 gives one length and rest 2, so it lands on
                // 8 with the direction flipped; 23 gives two lengths and stays on 3, unflipped; -3
                // gives -1 lengths and rest 7, so it lands on 3, flipped.
                const float rest = static_cast<float>(distance - lengths * total);
                const bool odd = std::fmod(std::fabs(lengths), 2.0) == 1.0;
                distance = odd ? total - rest : rest;
                travellingBackwards = odd != travellingBackwards;
                break;
            }
        }
    }
    distanceTravelled = distance;
    place();
}

void PathFollower::place() {
    if (!pathCurve) {
        return;
    }
    const PathCurve::Heading heading = pathCurve->headingAtDistance(distanceTravelled);
    // The flag and a negative speed cancel out: with both, the step in advance() is positive again
    // and the object faces along the curve.
    const bool backwards = travellingBackwards != (speed < 0);
    const Vector3 facing = backwards ? -heading.direction : heading.direction;
    // Compared bit for bit: -0 and 0 are equal but need not give the same rotation.
    if (!faced_ || std::memcmp(&facing, &facing_, sizeof(Vector3)) != 0) {
        facing_ = facing;
        facingRotation_ = Quaternion::lookRotation(facing);
        faced_ = true;
    }
    transform().setPositionAndRotation(heading.point, facingRotation_);
}

}  // namespace wakeline
