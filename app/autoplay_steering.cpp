#include "app/autoplay_steering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "app/best_scoring.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/flow/controller.h"
#include "game/rider/shark.h"
#include "platform/path_curve.h"
#include "platform/path_follower.h"

namespace wakeline {
namespace {

// Obstacles live on this physics layer.
constexpr int obstacleLayer = 9;
// How far ahead the road is read, in units.
constexpr float lookAhead = 40;
// Sharks carry no collider: they are read from the scene, and given a wider berth than their
// reach, as they swim towards the rider once they see it.
constexpr float sharkRadius = Shark::killDistance + 1.5f;
// A shark this far below the water has dived away after an attack.
constexpr float sharkDivedDepth = -5;
// Clearance beyond which more room buys nothing, in units.
constexpr float enoughRoom = 3;
// Candidate slider values either side of the centre, and their spacing.
constexpr float steeringReach = 30;
constexpr float steeringStep = 2;
// Course the rider covers while the pivot eases to a new angle, in units.
constexpr float settleDistance = 4;
// Within this many units ahead, swinging across an obstacle's line is taken to meet it.
constexpr float crossingDistance = 10;
// Room an obstacle is granted per unit it lies ahead: a far one can still be steered round
// later, a near one cannot, so a near one is never cut close to give a far one more room.
constexpr float laterIsEasier = 0.05f;
// A smaller change than this is not worth a drag.
constexpr float worthDragging = 3;
// Room another value must add before an intended value is given up, in units.
constexpr float worthChangingMind = 0.75f;

Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// How far a collider reaches from its object's position across the water.
float reachOf(const Collider& collider) {
    Vector3 scale = collider.transform().lossyScale();
    float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        return sphere->radius() * across;
    }
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        return capsule->radius() * across;
    }
    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        return 0.5f *
               std::max(box->size().x * std::fabs(scale.x), box->size().z * std::fabs(scale.z));
    }
    return across;
}

bool inPicture(const Camera* camera, Vector3 point) {
    if (camera == nullptr) {
        return true;
    }
    const Vector3 viewport = camera->worldToViewportPoint(point);
    return viewport.z > 0 && viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 &&
           viewport.y <= 1;
}

// Places on the water measured along the course: how far along it and how far to its side.
// The course bends, so a straight line drawn from the rider's heading would put an obstacle
// beyond a bend on the wrong side of the rider.
struct CoursePlace {
    float along = 0;
    float side = 0;
};

// An obstacle on the water: where it stands and how far it reaches sideways.
struct Obstacle {
    CoursePlace place;
    float radius = 0;
};

// The course at one distance along it: where it runs and which way is sideways.
class CrossSection {
  public:
    CrossSection(const PathCurve& curve, float along, Vector3 centre)
        : along_(along),
          centre_(centre),
          direction_(flat(curve.directionAtDistance(along))),
          sideways_(Vector3::cross(Vector3{0, 1, 0}, direction_).normalized()) {}

    float along() const { return along_; }
    // The flat direction of travel, unit length.
    Vector3 forward() const { return direction_.normalized(); }
    // How far a point lies to the side of the course here.
    float sideOf(Vector3 point) const { return Vector3::dot(flat(point - centre_), sideways_); }
    CoursePlace placeOf(Vector3 point) const { return {along_, sideOf(point)}; }

  private:
    float along_;
    Vector3 centre_;
    Vector3 direction_;
    Vector3 sideways_;
};

// Spacing of the search for a point's nearest course point, in units.
constexpr float searchStep = 0.5f;

// The obstacles ahead of the rider within the look-ahead (and the camera's picture, if given),
// placed along the course.
std::vector<Obstacle> obstaclesAhead(Vector3 rider, Vector3 forward, const CourseMap& map,
                                     const PathCurve& curve, float riderAlong,
                                     const std::vector<const Shark*>& sharks, const Camera* camera,
                                     CourseRow& course) {
    std::vector<Obstacle> ahead;
    // Laid out only once something lies near.
    bool laidOut = false;
    auto consider = [&](Vector3 point, float radius) {
        if (!laidOut) {
            laidOut = true;
            course.recount(riderAlong - 2, riderAlong + lookAhead + 2, searchStep);
        }
        const CourseMap::Place nearest = map.nearest(course, point);
        float along = nearest.along - riderAlong;
        if (along > -1 && along < lookAhead && inPicture(camera, point)) {
            // Which way is sideways there is read only for what counts.
            const float side = CrossSection(curve, nearest.along, nearest.point).sideOf(point);
            ahead.push_back({{along, side}, radius});
        }
    };
    Vector3 centre = rider + forward * (lookAhead * 0.5f);
    for (Collider* collider :
         physics().overlapSphere(centre, lookAhead * 0.8f, LayerMask(1) << obstacleLayer, false)) {
        consider(collider->transform().position() + collider->center(), reachOf(*collider));
    }
    for (const Shark* shark : sharks) {
        if (!shark->isActiveAndEnabled()) {
            continue;
        }
        Vector3 point = shark->transform().position();
        if (point.y > sharkDivedDepth) {
            consider(point, sharkRadius);
        }
    }
    return ahead;
}

// How the rider's side of the course changes over the road ahead: from where it is towards
// where the slider sends it now, and after a reaction's worth of course towards a new value.
struct Swing {
    float from = 0;
    float heading = 0;
    float to = 0;
    float lag = 0;  // course covered before the new value is acted on, in units
};

// The share of a swing done after `along` units of course: the pivot eases towards its angle.
float swung(float along) {
    return 1 - std::exp(-std::max(along, 0.0f) / settleDistance);
}

// An obstacle as a swing meets it: where the rider would be without the new value, and the
// share of the new value's swing done by then (neither depends on the value weighed).
struct Approach {
    const Obstacle* obstacle = nullptr;
    float before = 0;
    float lateShare = 0;
};

std::vector<Approach> approachesOf(const Swing& swing, const std::vector<Obstacle>& obstacles) {
    std::vector<Approach> approaches;
    approaches.reserve(obstacles.size());
    for (const Obstacle& obstacle : obstacles) {
        float along = obstacle.place.along;
        float before = swing.from + (swing.heading - swing.from) * swung(along);
        approaches.push_back({&obstacle, before, swung(along - swing.lag)});
    }
    return approaches;
}

// Sideways room between the rider and the nearest obstacle ahead along a swing.
float clearance(const Swing& swing, const std::vector<Approach>& approaches) {
    float nearest = std::numeric_limits<float>::max();
    for (const Approach& approach : approaches) {
        const Obstacle& obstacle = *approach.obstacle;
        float along = obstacle.place.along;
        float before = approach.before;
        float side = before + (swing.to - before) * approach.lateShare;
        float room = std::fabs(obstacle.place.side - side) - obstacle.radius;
        // The swing is quick but not instant: crossing the line of a near obstacle meets it.
        bool crosses = (obstacle.place.side - swing.from) * (obstacle.place.side - swing.to) < 0;
        if (crosses && along < crossingDistance + swing.lag) {
            room = -obstacle.radius;
        }
        nearest = std::min(nearest, room + along * laterIsEasier);
    }
    return nearest;
}

}  // namespace

const CourseMap& SteeringMemory::mapOf(const PathCurve& curve) {
    if (!map_ || !map_->describes(curve)) {
        map_.emplace(curve);
    }
    return *map_;
}

const std::vector<SteeringMemory::Candidate>& SteeringMemory::candidates(float minValue,
                                                                         float maxValue) {
    if (candidates_.empty() || minValue != minValue_ || maxValue != maxValue_) {
        candidates_.clear();
        minValue_ = minValue;
        maxValue_ = maxValue;
        for (float value = Controller::centre - steeringReach;
             value <= Controller::centre + steeringReach + 1e-3f; value += steeringStep) {
            float clamped = std::clamp(value, minValue, maxValue);
            candidates_.push_back({clamped, Quaternion::fromEuler(0, clamped, 0)});
        }
    }
    return candidates_;
}

Quaternion SteeringMemory::turnAt(float value) const {
    for (const Candidate& candidate : candidates_) {
        if (candidate.value == value) {
            return candidate.turn;
        }
    }
    return Quaternion::fromEuler(0, value, 0);
}

std::optional<float> chooseSteering(const Controller& controller, const Transform& rider,
                                    const PathFollower& course, SteeringAim aim,
                                    const std::vector<const Shark*>& sharks, SteeringMemory& memory,
                                    const SteeringLimits& limits) {
    const Slider* slider = controller.m_Slider.get();
    if (slider == nullptr || !rider.gameObject().activeInHierarchy()) {
        return std::nullopt;
    }
    const PathCurve* curve = course.pathCurve.get();
    if (curve == nullptr) {
        return std::nullopt;
    }
    const Transform& pivot = controller.transform();
    Vector3 riderPosition = rider.position();
    // The rig chases the follower, so the rider is found a little behind it on the course.
    const CourseMap& map = memory.mapOf(*curve);
    CourseRow& riderRow = memory.riderRow();
    riderRow.recount(course.distanceTravelled - 20, course.distanceTravelled + 10, searchStep);
    const CourseMap::Place riderNearest = map.nearest(riderRow, riderPosition);
    const CrossSection riderSection(*curve, riderNearest.along, riderNearest.point);
    const CoursePlace riderPlace = riderSection.placeOf(riderPosition);
    std::vector<Obstacle> obstacles =
        obstaclesAhead(riderPosition, riderSection.forward(), map, *curve, riderPlace.along, sharks,
                       limits.seenThrough, memory.roadAhead());

    // The rider's place in the pivot's frame stays put; only the pivot's turn changes.
    Quaternion parentRotation =
        pivot.parent() ? pivot.parent()->rotation() : Quaternion::identity();
    Vector3 offset = pivot.rotation().inverse() * (riderPosition - pivot.position());

    const std::optional<float>& intended = limits.intended;
    const float current = intended.value_or(slider->value());
    // Among values with room enough: straight ahead when the road is clear, else the one
    // nearest the present value, so the rider does not swing from side to side.
    const float preferred = obstacles.empty() ? Controller::centre : current;
    const std::vector<SteeringMemory::Candidate>& candidates =
        memory.candidates(slider->minValue(), slider->maxValue());
    auto sideAt = [&](Quaternion turn) {
        Vector3 place = pivot.position() + parentRotation * turn * offset;
        return riderSection.sideOf(place);
    };
    Swing swing;
    swing.from = riderPlace.side;
    // Until a late player acts, the rider goes on to where the thumb already sends it.
    swing.lag = course.speed * limits.reactionSeconds;
    swing.heading = swing.lag > 0 ? sideAt(memory.turnAt(current)) : swing.from;
    const std::vector<Approach> approaches = approachesOf(swing, obstacles);
    auto scoreOf = [&](float value, Quaternion turn) {
        // On a clear road every value has room enough, wherever it sends the rider.
        float room = enoughRoom;
        if (!obstacles.empty()) {
            swing.to = sideAt(turn);
            room = clearance(swing, approaches);
        }
        float score = aim == SteeringAim::avoid ? std::min(room, enoughRoom) : -room;
        return score - 0.001f * std::fabs(value - preferred);
    };
    // Room beyond enough counts for nothing, so in avoid mode no value scores above enoughRoom
    // less its distance from the preferred value; to crash there is no such ceiling.
    auto ceiling = [&](float value) {
        return aim == SteeringAim::avoid ? enoughRoom - 0.001f * std::fabs(value - preferred)
                                         : std::numeric_limits<float>::infinity();
    };
    const BestScore weighed = bestScoring(
        candidates.size(), preferred, [&](std::size_t index) { return candidates[index].value; },
        ceiling,
        [&](std::size_t index) {
            return scoreOf(candidates[index].value, candidates[index].turn);
        });
    const float best = weighed.index ? candidates[*weighed.index].value : Controller::centre;
    const float bestScore = weighed.score;
    if (intended && !obstacles.empty() &&
        bestScore < scoreOf(*intended, memory.turnAt(*intended)) + worthChangingMind) {
        return std::nullopt;
    }
    if (std::fabs(best - current) < worthDragging) {
        return std::nullopt;
    }
    return best;
}

}  // namespace wakeline
