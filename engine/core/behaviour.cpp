/*
 * Passes a behaviour's requests on to the runtime and its scheduler, which keep the routines and
 * timers under the behaviour that asked for them. The default per-frame hooks report themselves as
 * empty, so the runtime can stop calling them.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace wakeline {

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the runtime is told, so code that reacts to the change already sees the new
    // state through isActiveAndEnabled.
    enabled_ = enabled;
    runtime().behaviourEnabledChanged(*this, enabled);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

void Behaviour::startRoutine(Routine routine) {
    Runtime& owner = runtime();
    owner.scheduler().start(*this, std::move(routine), owner.time());
}

void Behaviour::stopAllRoutines() {
    runtime().scheduler().stopRoutines(*this);
}

void Behaviour::invokeRepeating(std::function<void()> action, float delaySeconds,
                                float periodSeconds) {
    Runtime& owner = runtime();
    owner.scheduler().invokeRepeating(*this, std::move(action), delaySeconds, periodSeconds,
                                      owner.time());
}

void Behaviour::cancelInvoke() {
    runtime().scheduler().cancelInvoke(*this);
}

void Behaviour::update() {
    leftEmpty(updateHook);
}

void Behaviour::physicsStep() {
    leftEmpty(physicsStepHook);
}

void Behaviour::lateUpdate() {
    leftEmpty(lateUpdateHook);
}

void Behaviour::leftEmpty(Hook hook) {
    // Until the behaviour has a slot there is no record to mark, so the report is dropped.
    if (updateSlot_ != noSlot) {
        runtime().hookLeftEmpty(updateSlot_, hook);
    }
}

void Behaviour::resumeUpdate() {
    if (updateSlot_ != noSlot) {
        // Only the update bit is brought back; physicsStep and lateUpdate stay as they were.
        runtime().hookResumed(updateSlot_, updateHook);
    }
}

void Behaviour::onRenderImage(RenderTexture&, RenderTexture&) {}

}  // namespace wakeline
