/*
 * Mirrors one saved flag to the audio system and the label: awake applies the stored value, Toggle
 * stores the opposite and applies that, both through apply.
 */
#include "game/flow/sound_toggle.h"

#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/text.h"
#include "game/common/saved_keys.h"

namespace wakeline {

void SoundToggle::reflect(TypeBuilder<SoundToggle>& type) {
    type.field("Label", &SoundToggle::Label).operation("Toggle", &SoundToggle::Toggle);
}

void SoundToggle::awake() {
    apply(savedProgress(runtime()).getInt(savedKeys::soundOff) != 0);
}

void SoundToggle::Toggle() {
    // The test flips the flag: a stored 0 gives true, so 1 is saved and the sound muted; any other
    // value goes back to 0.
    const bool soundOff = savedProgress(runtime()).getInt(savedKeys::soundOff) == 0;
    savedProgress(runtime()).setInt(savedKeys::soundOff, soundOff ? 1 : 0);
    apply(soundOff);
}

void SoundToggle::apply(bool soundOff) {
    if (auto* audio = runtime().system<AudioSystem>()) {
        audio->setMuted(soundOff);
    }
    if (Label) {
        Label->text = soundOff ? offText : onText;
    }
}

}  // namespace wakeline
