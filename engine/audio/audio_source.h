#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/behaviour.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class AudioSystem;

// A sound emitter on an object: its own clip (play, stop, loop) and any number of one-shot
// sounds played over it. The fields may be changed at any time; the AudioSystem hands volume,
// pitch, loop and mute to the playing voices every frame, before it moves them on.
//
// Disabling the source (or deactivating its object) stops everything it plays, one-shots
// included; so does the unloading of its scene. Playing needs the AudioSystem of the runtime and
// an enabled source on an active object; otherwise the call is reported once and does nothing.
class AudioSource final : public Behaviour {
  public:
    std::shared_ptr<AudioClip> clip;  // content path of a WAV file
    float volume = 1;                 // 0..1
    // Playback rate: 2 plays an octave higher and ends in half the time. 0..Mixer::maxPitch.
    float pitch = 1;
    bool loop = false;
    // Starts clip whenever the source is enabled.
    bool playOnAwake = true;
    // Silences the source; its voices play on unheard.
    bool mute = false;

    static void reflect(TypeBuilder<AudioSource>& type);

    // Starts clip from its beginning, ending the clip's earlier play (not the one-shots).
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // Plays another clip once at volume × volumeScale, overlapping whatever the source plays
    // already; stop() ends it too, a later play() does not.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    // The clip or any one-shot is still sounding.
    bool isPlaying() const;

    // The AudioSystem's per-frame call: hands the fields to the voices and forgets ended one-shots.
    void applySettings(Mixer::FrameChanges& mixer);

    void reportState(nlohmann::json& out) const override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    struct OneShot {
        VoiceId voice;
        float volumeScale = 1;
    };

    // The mixer to play on, or null after reporting why not.
    Mixer* mixerForPlaying(const std::string& what);
    AudioSystem* audioSystem() const;
    VoiceSettings settings(float volumeScale, bool looping) const;
    void report(const std::string& message);

    VoiceId voice_;
    std::vector<OneShot> oneShots_;
    std::unordered_set<std::string> reported_;
};

}  // namespace wakeline
