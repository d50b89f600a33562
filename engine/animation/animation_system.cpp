/*
 * Hands each animator in its list the frame's scaled or unscaled time, as that animator's own flag
 * chooses, and reports how many are listed.
 */
#include "engine/animation/animation_system.h"

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"

namespace wakeline {

void AnimationSystem::afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) {
    animators_.forEach([&](Animator& animator) {
        animator.advance(animator.unscaledTime ? unscaledDeltaSeconds : deltaSeconds);
    });
}

void AnimationSystem::report(nlohmann::json& section) const {
    section["animators"] = animatorCount();
}

}  // namespace wakeline
