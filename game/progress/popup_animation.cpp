/*
 * Checks the state on animator layer 0 first, so a panel in another state keeps its running clip.
 */
#include "game/progress/popup_animation.h"

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"

namespace wakeline {

void playCloseIfOpen(GameObject& panel) {
    Animator* animator = panel.getComponent<Animator>();
    if (animator != nullptr && animator->currentStateName(0) == "Open") {
        animator->play("Close", 0);
    }
}

}  // namespace wakeline
