/*
 * Turns an object's sound fields and calls into voices of the runtime's shared mixer, keeping just
 * the voice ids. play() and playOneShot() get the mixer through mixerForPlaying(), start a voice
 * and store its id; applySettings() later sends the current fields to those ids and drops the ones
 * that have ended. The audio system is looked up on each call, so in a runtime without one the
 * source stays silent.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"

namespace wakeline {

void AudioSource::reflect(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop);
}

// The set remembers each message, so a play() that fails every frame prints its cause once for
// this source.
void AudioSource::report(const std::string& message) {
    if (reported_.insert(message).second) {
        std::fprintf(stderr, "wakeline: audio source on \"%s\": %s\n", gameObject().path().c_str(),
                     message.c_str());
    }
}

AudioSystem* AudioSource::audioSystem() const {
    return runtime().system<AudioSystem>();
}

Mixer* AudioSource::mixerForPlaying(const std::string& what) {
    AudioSystem* system = audioSystem();
    if (system == nullptr) {
        report("no audio system, so " + what + " plays nothing");
        return nullptr;
    }
    if (!isActiveAndEnabled()) {
        report("a disabled source or one on an inactive object cannot play " + what);
        return nullptr;
    }
    return &system->mixer();
}

VoiceSettings AudioSource::settings(float volumeScale, bool looping) const {
    return {.volume01 = mute ? 0.0f : std::clamp(volume * volumeScale, 0.0f, 1.0f),
            .pitch = std::clamp(pitch, 0.0f, Mixer::maxPitch),
            .loop = looping};
}

void AudioSource::play() {
    if (!clip) {
        return;
    }
    Mixer* mixer = mixerForPlaying("its clip");
    if (mixer == nullptr) {
        return;
    }
    // Ending the old voice first frees its slot, so the new play can take it even when every other
    // slot is busy.
    mixer->stop(voice_);
    voice_ = mixer->play(clip, settings(1, loop));
    audioSystem()->countPlay(*clip);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        return;
    }
    Mixer* mixer = mixerForPlaying("a one-shot");
    if (mixer == nullptr) {
        return;
    }
    // Counted before the play because the next line moves the pointer away. A play that finds
    // every slot busy is counted too.
    audioSystem()->countPlay(*oneShot);
    VoiceId voice = mixer->play(std::move(oneShot), settings(volumeScale, false));
    if (!voice.isEmpty()) {
        oneShots_.push_back({voice, volumeScale});
    }
}

void AudioSource::stop() {
    if (AudioSystem* system = audioSystem()) {
        Mixer& mixer = system->mixer();
        mixer.stop(voice_);
        for (const OneShot& oneShot : oneShots_) {
            mixer.stop(oneShot.voice);
        }
    }
    voice_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = audioSystem();
    if (system == nullptr) {
        return false;
    }
    const Mixer& mixer = system->mixer();
    return mixer.isPlaying(voice_) ||
           std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&mixer](const OneShot& oneShot) { return mixer.isPlaying(oneShot.voice); });
}

// Runs while the caller's FrameChanges holds the mixer's lock, so voices must be reached through
// the parameter; isPlaying() or stop() would lock the mutex again.
void AudioSource::applySettings(Mixer::FrameChanges& mixer) {
    // A voice that ended never plays again, so its id is let go: most sources have nothing
    // playing most of the time, and then cost no trip to the mixer.
    if (!voice_.isEmpty() && !mixer.apply(voice_, settings(1, loop))) {
        voice_ = {};
    }
    std::erase_if(oneShots_, [this, &mixer](const OneShot& oneShot) {
        return !mixer.apply(oneShot.voice, settings(oneShot.volumeScale, false));
    });
}

void AudioSource::onEnable() {
    if (AudioSystem* system = audioSystem()) {
        system->add(*this);
    }
    if (playOnAwake) {
        play();
    }
}

void AudioSource::onDisable() {
    // Stopping comes before leaving the system: a removed source gets no more applySettings()
    // calls, and a looping voice would sound on with nothing updating it.
    stop();
    if (AudioSystem* system = audioSystem()) {
        system->remove(*this);
    }
}

void AudioSource::reportState(nlohmann::json& out) const {
    out["isPlaying"] = isPlaying();
    out["volume"] = volume;
    out["pitch"] = pitch;
    out["clip"] = clip ? clip->name() : std::string();
}

}  // namespace wakeline
