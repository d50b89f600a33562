/*
 * Drives the mixer from the frame loop: gathers the reasons to pause, sends the volume and source
 * settings once a frame, and stops a scene's sources before it unloads. Everything afterUpdate()
 * changes goes through one FrameChanges, which holds the mixer's lock until the method returns.
 */
#include "engine/audio/audio_system.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"

namespace wakeline {

AudioSystem::AudioSystem(Runtime& runtime, int voiceCapacity)
    : runtime_(runtime), mixer_(voiceCapacity) {}

void AudioSystem::hold(SoundHold reason, bool held) {
    const auto bit = static_cast<unsigned>(reason);
    // With window and advert held the bits are 1 | 2 = 3; letting go of window leaves 2, so the
    // mixer stays paused.
    holds_ = held ? holds_ | bit : holds_ & ~bit;
    mixer_.setPaused(holds_ != 0);
}

void AudioSystem::afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) {
    (void)deltaSeconds;
    Mixer::FrameChanges changes(mixer_);
    changes.setMasterVolume(muted_ ? 0.0f : runtime_.masterVolume());
    // Settings go in before the move, so this frame's time is counted at the new pitch.
    sources_.forEach([&changes](AudioSource& source) { source.applySettings(changes); });
    if (!renderedByDevice_) {
        changes.advance(unscaledDeltaSeconds);
    }
}

void AudioSystem::sceneUnloading(Scene& scene) {
    sources_.forEach([&scene](AudioSource& source) {
        if (&source.gameObject().scene() == &scene) {
            source.stop();
        }
    });
}

void AudioSystem::report(nlohmann::json& section) const {
    section["masterVolume"] = mixer_.masterVolume();
    section["playingVoices"] = mixer_.playingVoiceCount();
    section["sources"] = sourceCount();
    section["paused"] = isPaused();
    section["heldByAdvert"] = isHeld(SoundHold::advert);
    section["heldByPause"] = isHeld(SoundHold::gamePause);
    section["muted"] = muted_;
    nlohmann::json& plays = section["plays"];
    plays = nlohmann::json::object();
    for (const auto& [name, count] : plays_) {
        plays[name] = count;
    }
}

}  // namespace wakeline
