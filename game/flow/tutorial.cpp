/*
 * Freezes the game on a trigger touch and lets a dismissing control unfreeze it; Stop and ReStart
 * are mirror steps on time scale and panel.
 */
#include "game/flow/tutorial.h"

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "game/rider/hit_detection.h"

namespace wakeline {

void Tutorial::reflect(TypeBuilder<Tutorial>& type) {
    type.field("UI", &Tutorial::UI)
        .field("StopTutorial", &Tutorial::StopTutorial)
        .operation("Stop", &Tutorial::Stop)
        .operation("ReStart", &Tutorial::ReStart);
}

void Tutorial::onTriggerBegin(Collider& other) {
    if (other.gameObject().getComponent<HitDetection>() != nullptr && !StopTutorial) {
        // Set before stopping and not cleared by ReStart, so another hit zone passing through
        // later doesn't freeze the game again.
        StopTutorial = true;
        Stop();
    }
}

void Tutorial::Stop() {
    runtime().setTimeScale(0);
    if (UI) {
        UI->setActive(true);
    }
}

void Tutorial::ReStart() {
    runtime().setTimeScale(1);
    if (UI) {
        UI->setActive(false);
    }
}

}  // namespace wakeline
