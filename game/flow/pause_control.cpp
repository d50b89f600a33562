/*
 * Freezes and resumes the ride, by the button or the Escape key, and remembers the time scale in
 * between. update handles the key first and then sets the button's visibility, so the button
 * follows a key press in the same frame. Pause and Resume both check paused_, so a repeated call
 * does nothing and cannot overwrite the remembered scale.
 */
#include "game/flow/pause_control.h"

#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/flow/game_handler.h"
#include "game/rider/animation_handler.h"

namespace wakeline {

void PauseControl::reflect(TypeBuilder<PauseControl>& type) {
    type.field("PauseButton", &PauseControl::PauseButton)
        .field("PausePanel", &PauseControl::PausePanel)
        .operation("Pause", &PauseControl::Pause)
        .operation("Resume", &PauseControl::Resume);
}

bool PauseControl::canPause() const {
    const GameHandler* game = GameHandler::Instance.get();
    const AnimationHandler* rider = AnimationHandler::Instance.get();
    // A scene without a rider counts as not fallen. The time scale test turns away a freeze made
    // elsewhere, such as the hand tutorial of the first level.
    return game != nullptr && game->StartGame && !game->LevelCompleted && !game->GameOver &&
           !(rider != nullptr && rider->IsFall) && runtime().timeScale() > 0;
}

void PauseControl::holdSound(bool held) {
    if (auto* audio = runtime().system<AudioSystem>()) {
        audio->hold(SoundHold::gamePause, held);
    }
}

void PauseControl::Pause() {
    if (paused_ || !canPause()) {
        return;
    }
    paused_ = true;
    // Read before the scale goes to 0. canPause has made sure that it is above 0, so Resume does
    // not bring back a frozen game.
    timeScaleBefore_ = runtime().timeScale();
    runtime().setTimeScale(0);
    holdSound(true);
    if (PausePanel) {
        PausePanel->setActive(true);
    }
}

void PauseControl::Resume() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    runtime().setTimeScale(timeScaleBefore_);
    holdSound(false);
    if (PausePanel) {
        PausePanel->setActive(false);
    }
}

void PauseControl::start() {
    if (PausePanel) {
        PausePanel->setActive(false);
    }
}

void PauseControl::update() {
    const Input* input = runtime().system<Input>();
    if (input != nullptr && input->getKeyDown(Key::escape)) {
        if (paused_) {
            Resume();
        } else {
            Pause();
        }
    }
    if (PauseButton) {
        const bool show = !paused_ && canPause();
        // Compared first so that setActive runs only on a change.
        if (PauseButton->activeSelf() != show) {
            PauseButton->setActive(show);
        }
    }
}

void PauseControl::onDestroy() {
    // A scene that goes while paused must not leave the sound held for the next one.
    if (paused_) {
        holdSound(false);
    }
}

}  // namespace wakeline
