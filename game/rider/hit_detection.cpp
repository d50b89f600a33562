/*
 * Turns contacts of the rider's collider zones into game effects and resizes the head zone. Each
 * frame a head zone picks its radius from the sliding state of the current AnimationHandler. On
 * contact, the touched object's components and layer decide what happens: a stack is told to start
 * its spawn, a floater is notified, and an obstacle kills whichever kind of rider is found among
 * the zone's parents.
 */
#include "game/rider/hit_detection.h"

#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/sphere_collider.h"
#include "game/common/collectible.h"
#include "game/rider/animation_handler.h"
#include "game/rider/contact.h"
#include "game/rider/floater.h"
#include "game/rider/player_controller.h"

namespace wakeline {

void HitDetection::reflect(TypeBuilder<HitDetection>& type) {
    type.field("Head", &HitDetection::Head);
}

void HitDetection::update() {
    if (!Head) {
        return;
    }
    SphereCollider* sphere = gameObject().getComponent<SphereCollider>();
    if (sphere == nullptr) {
        return;
    }
    const AnimationHandler* rider = AnimationHandler::Instance.get();
    // Without a current AnimationHandler the full radius applies.
    const float radius = rider != nullptr && rider->IsSliding ? slidingHeadRadius : headRadius;
    // Only a change reshapes the collider in the physics world.
    if (sphere->radius() != radius) {
        sphere->setRadius(radius);
    }
}

void HitDetection::onCollisionBegin(const Collision& collision) {
    GameObject& other = touchedObject(collision);
    // The three rules are independent: a stack on the obstacle layer is collected and kills.
    if (Collectible* stack = other.getComponent<Collectible>()) {
        stack->StartSpawn();
    }
    if (other.layer() == floatingObjectLayer) {
        if (Floater* floater = other.getComponent<Floater>()) {
            floater->Force();
        }
    }
    if (other.layer() == obstacleLayer) {
        if (AnimationHandler* rider = gameObject().getComponentInParent<AnimationHandler>()) {
            // Several zones can touch obstacles in one fall; once IsFall is set, later contacts do
            // not start another death.
            if (!rider->IsFall) {
                // The direction is a unit vector from the rider towards the obstacle.
                rider->DeathAI(
                    (other.transform().position() - rider->transform().position()).normalized());
            }
        } else if (PlayerController* swipeRider =
                       gameObject().getComponentInParent<PlayerController>()) {
            // The swipe-steered rider of the free ride wears the same zones.
            if (!swipeRider->IsFall) {
                swipeRider->DeathAI(
                    (other.transform().position() - swipeRider->transform().position())
                        .normalized());
            }
        }
    }
}

}  // namespace wakeline
