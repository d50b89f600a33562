#include "app/autoplay_steering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
constexpr float settleDistance = 15;
// A smaller change than this is not worth a drag.
constexpr float worthDragging = 3;

Vector3 flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// An obstacle on the water: where it stands and how far it reaches sideways.
struct Obstacle {
    Vector3 point;
    float radius = 0;
};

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

// The obstacles ahead of the rider within the look-ahead (and the camera's picture, if given).
std::vector<Obstacle> obstaclesAhead(Vector3 rider, Vector3 forward,
                                     const std::vector<const Shark*>& sharks,
                                     const Camera* camera) {
    std::vector<Obstacle> ahead;
    Vector3 centre = rider + forward * (lookAhead * 0.5f);
    for (Collider* collider :
         physics().overlapSphere(centre, lookAhead * 0.6f, LayerMask(1) << obstacleLayer, false)) {
        Vector3 point = collider->transform().position();
        float along = Vector3::dot(flat(point - rider), forward);
        if (along > -1 && along < lookAhead && inPicture(camera, point)) {
            ahead.push_back({flat(point + collider->center()), reachOf(*collider)});
        }
    }
    for (const Shark* shark : sharks) {
        if (!shark->isActiveAndEnabled()) {
            continue;
        }
        Vector3 point = shark->transform().position();
        float along = Vector3::dot(flat(point - rider), forward);
        if (point.y > sharkDivedDepth && along > -1 && along < lookAhead &&
            inPicture(camera, point)) {
            ahead.push_back({flat(point), sharkRadius});
        }
    }
    return ahead;
}

// Sideways room between the rider and the nearest obstacle ahead, when the rider moves from
// where it is now to the place beside the course a steering value gives: the pivot eases
// towards its angle, so the rider reaches that place only after `settleDistance` of course.
float clearance(Vector3 rider, Vector3 place, Vector3 forward,
                const std::vector<Obstacle>& obstacles) {
    Vector3 sidewaysAxis = Vector3::cross(Vector3{0, 1, 0}, forward).normalized();
    float riderSide = Vector3::dot(flat(rider), sidewaysAxis);
    float placeSide = Vector3::dot(flat(place), sidewaysAxis);
    float nearest = std::numeric_limits<float>::max();
    for (const Obstacle& obstacle : obstacles) {
        float along = Vector3::dot(obstacle.point - flat(rider), forward);
        float share = std::clamp(along / settleDistance, 0.0f, 1.0f);
        float side = riderSide + (placeSide - riderSide) * share;
        float room = std::fabs(Vector3::dot(obstacle.point, sidewaysAxis) - side) - obstacle.radius;
        nearest = std::min(nearest, room);
    }
    return nearest;
}

}  // namespace

std::optional<float> chooseSteering(const Controller& controller, const Transform& rider,
                                    Vector3 courseForward, SteeringAim aim,
                                    const std::vector<const Shark*>& sharks,
                                    const Camera* seenThrough) {
    const Slider* slider = controller.m_Slider.get();
    if (slider == nullptr || !rider.gameObject().activeInHierarchy()) {
        return std::nullopt;
    }
    Vector3 forward = flat(courseForward).normalized();
    const Transform& pivot = controller.transform();
    Vector3 riderPosition = rider.position();
    std::vector<Obstacle> obstacles = obstaclesAhead(riderPosition, forward, sharks, seenThrough);

    // The rider's place in the pivot's frame stays put; only the pivot's turn changes.
    Quaternion parentRotation =
        pivot.parent() ? pivot.parent()->rotation() : Quaternion::identity();
    Vector3 offset = pivot.rotation().inverse() * (riderPosition - pivot.position());

    float current = slider->value();
    float best = Controller::centre;
    float bestScore = -std::numeric_limits<float>::max();
    for (float value = Controller::centre - steeringReach;
         value <= Controller::centre + steeringReach + 1e-3f; value += steeringStep) {
        float clamped = std::clamp(value, slider->minValue(), slider->maxValue());
        Vector3 place =
            pivot.position() + parentRotation * Quaternion::fromEuler(0, clamped, 0) * offset;
        float room =
            obstacles.empty() ? enoughRoom : clearance(riderPosition, place, forward, obstacles);
        float score = aim == SteeringAim::avoid ? std::min(room, enoughRoom) : -room;
        // Among values with room enough: straight ahead when the road is clear, else the one
        // nearest the present value, so the rider does not swing from side to side.
        float preferred = obstacles.empty() ? Controller::centre : current;
        score -= 0.001f * std::fabs(clamped - preferred);
        if (score > bestScore) {
            bestScore = score;
            best = clamped;
        }
    }
    if (std::fabs(best - current) < worthDragging) {
        return std::nullopt;
    }
    return best;
}

}  // namespace wakeline
