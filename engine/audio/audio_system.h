#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/component_list.h"
#include "engine/core/engine_system.h"

namespace wakeline {

class AudioSource;
class Runtime;

// Why the sound stands still. Each holds it on its own, so the window coming back does not let
// sound play over an ad that is still on the screen.
enum class SoundHold : unsigned {
    window = 1,     // the window is minimised
    advert = 2,     // a full-screen ad is on the screen
    gamePause = 4,  // the player paused the game
};

// Owns the mixer that every audio source plays on. Once per frame, after the timed sequences, it
// applies the runtime's master volume (0 while the player's switch has muted the game), hands each
// enabled source's settings to its voices and, unless a sound device renders the mixer, moves every
// voice on by the frame's real time, so that isPlaying() is right with no sound device at all.
//
// Sound runs on real time: it keeps playing at time scale 0. Only a hold stops it: the window
// minimised, a full-screen ad on the screen, or the game's pause; it goes on once none is left.
class AudioSystem final : public EngineSystem {
  public:
    std::string_view name() const override { return "AudioSystem"; }
    FrameStage stage() const override { return FrameStage::audio; }
    explicit AudioSystem(Runtime& runtime, int voiceCapacity = Mixer::defaultVoiceCapacity);

    // The desktop backend renders this on its audio thread.
    Mixer& mixer() { return mixer_; }
    const Mixer& mixer() const { return mixer_; }

    // Set by a backend that renders the mixer on a sound device, whose rendering then moves the
    // voices on instead of the frame.
    void setRenderedByDevice(bool rendered) { renderedByDevice_ = rendered; }
    bool isRenderedByDevice() const { return renderedByDevice_; }
    // Holds every voice where it is and silences the output for one reason, or lets go of it.
    void hold(SoundHold reason, bool held);
    bool isHeld(SoundHold reason) const { return (holds_ & static_cast<unsigned>(reason)) != 0; }
    // The window's hold (the desktop backend, while the window is minimised).
    void setPaused(bool paused) { hold(SoundHold::window, paused); }
    // Any hold at all.
    bool isPaused() const { return mixer_.isPaused(); }
    // The player's sound switch: silences every voice over whatever master volume the game sets.
    void setMuted(bool muted) { muted_ = muted; }
    bool isMuted() const { return muted_; }

    // Sources add themselves when enabled and remove themselves when disabled.
    void add(AudioSource& source) { sources_.add(source); }
    void remove(AudioSource& source) { sources_.remove(source); }
    std::size_t sourceCount() const { return sources_.size(); }

    // Sources count each clip they start, so a run can tell which sounds it made and how often.
    void countPlay(const AudioClip& clip) { ++plays_[clip.name()]; }
    // Starts per clip name since the runtime began.
    const std::map<std::string, long>& plays() const { return plays_; }

    void afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;
    // Stops what the scene's sources play before the scene goes.
    void sceneUnloading(Scene& scene) override;

    std::string reportName() const override { return "audio"; }
    void report(nlohmann::json& section) const override;

  private:
    Runtime& runtime_;
    Mixer mixer_;
    ComponentList<AudioSource> sources_;
    bool renderedByDevice_ = false;
    unsigned holds_ = 0;
    bool muted_ = false;
    std::map<std::string, long> plays_;
};

}  // namespace wakeline
