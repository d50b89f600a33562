/*
 * Keeps a list of the hit zones the player can see. A routine started with the object rescans at a
 * fixed period, and each scan rebuilds visibleTargets from nothing: a sphere query finds
 * candidates, then the view angle, a ray against obstacles and the HitDetection component narrow
 * them down. Readers therefore see the state of the last scan, not of the current frame.
 */
#include "game/rider/field_of_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/math_functions.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "game/rider/hit_detection.h"

namespace wakeline {

void PlayerArea::reflect(TypeBuilder<PlayerArea>& type) {
    type.field("viewRadius", &PlayerArea::viewRadius)
        .field("viewAngle", &PlayerArea::viewAngle)
        .field("targetMask", &PlayerArea::targetMask)
        .field("obstacleMask", &PlayerArea::obstacleMask)
        .field("visibleTargets", &PlayerArea::visibleTargets)
        .operation("FindVisibleTargets", &PlayerArea::FindVisibleTargets);
}

void PlayerArea::awake() {
    Instance = this;
}

void PlayerArea::start() {
    startRoutine(FindTargetsWithDelay(scanPeriodSeconds));
}

// Empties the list so that readers do not go on using targets from the last scan.
void PlayerArea::onDisable() {
    visibleTargets.clear();
}

Routine PlayerArea::FindTargetsWithDelay(float delay) {
    for (;;) {
        // The wait comes first, so the list stays empty for one period after the start.
        co_await waitSeconds(delay);
        FindVisibleTargets();
    }
}

void PlayerArea::FindVisibleTargets() {
    visibleTargets.clear();
    const Vector3 origin = transform().position();
    const Vector3 forward = transform().forward();
    // Kept from the first scan: the physics system lives as long as the runtime.
    if (physics_ == nullptr) {
        physics_ = &physics();
    }
    const std::vector<Collider*> colliders =
        physics_->overlapSphere(origin, viewRadius, static_cast<LayerMask>(targetMask), true);
    for (const Collider* collider : colliders) {
        Transform& target = collider->transform();
        const Vector3 toTarget = target.position() - origin;
        const Vector3 direction = toTarget.normalized();
        // viewAngle is the full cone: 90 accepts targets less than 45 degrees off forward, and
        // exactly 45 is out.
        if (!(Vector3::angle(forward, direction) < viewAngle / 2)) {
            continue;
        }
        const float distance = toTarget.length();
        // Aimed at the zone's position only: an obstacle in front of that point hides the whole
        // zone, however much of its collider shows.
        const bool hidden = physics_->raycast(origin, direction, distance,
                                              static_cast<LayerMask>(obstacleMask), true);
        // An object with several colliders turns up once per collider, so isListed keeps it to one
        // entry.
        if (!hidden && &target != &transform() &&
            target.gameObject().getComponent<HitDetection>() != nullptr && !isListed(target)) {
            visibleTargets.emplace_back(&target);
        }
    }
}

bool PlayerArea::isListed(const Transform& target) const {
    return std::any_of(
        visibleTargets.begin(), visibleTargets.end(),
        [&target](const Handle<Transform>& listed) { return listed.get() == &target; });
}

// Angles count from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0). A local angle first
// gets this object's yaw added.
Vector3 PlayerArea::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) {
        angleInDegrees += transform().eulerAngles().y;
    }
    const float radians = math::degreesToRadians(angleInDegrees);
    return {std::sin(radians), 0, std::cos(radians)};
}

}  // namespace wakeline
