#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/peak_limiter.h"

namespace wakeline {

// Names one voice of a Mixer. A voice's slot is reused by later plays under a new generation, so
// an id kept after its voice ended is harmless: it reads as not playing and changes nothing.
struct VoiceId {
    static constexpr std::uint32_t noIndex = std::numeric_limits<std::uint32_t>::max();

    std::uint32_t index = noIndex;
    std::uint32_t generation = 0;

    // An empty id never named a voice (the default, or a play that started none).
    bool isEmpty() const { return index == noIndex; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

struct VoiceSettings {
    float volume01 = 1.0f;  // clamped to [0, 1]
    // Playback rate: 2 plays an octave higher in half the time. Precondition: 0 to maxPitch.
    float pitch = 1.0f;
    bool loop = false;
};

// Plays clips as voices and mixes them into interleaved stereo floats.
//
// Threads: render() runs on the desktop backend's audio thread while the game thread calls the
// rest. Every public member takes one std::mutex: render() holds it while it mixes one block
// (about 70 microseconds for 16 voices of 1024 frames on a desktop core), the others for a few
// instructions. render() and advance() never allocate or free memory: a voice that ends keeps its
// clip until play() reuses its slot or stop() releases it, and clips are released outside the lock.
class Mixer {
  public:
    static constexpr int defaultVoiceCapacity = 64;
    static constexpr float maxPitch = 64.0f;

    // All voice slots are made here, so that no later call allocates for a voice.
    explicit Mixer(int voiceCapacity = defaultVoiceCapacity);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts a new voice from the clip's first frame, beside any voices already playing it.
    // Returns an empty id and plays nothing when the clip has no frames or every slot is busy.
    // Precondition: clip is not null.
    VoiceId play(std::shared_ptr<const AudioClip> clip, VoiceSettings settings = {});
    void stop(VoiceId id);
    void stopAll();
    bool isPlaying(VoiceId id) const;
    int playingVoiceCount() const;

    // These reach a playing voice only; an ended or stale id is ignored.
    void setVolume(VoiceId id, float volume01);
    void setPitch(VoiceId id, float pitch);
    void setLoop(VoiceId id, bool loop);
    // All three at once, under one lock: what a source does every frame. False when the id
    // names no playing voice (it never will again).
    bool apply(VoiceId id, const VoiceSettings& settings);

    // Scales every voice; clamped to [0, 1].
    void setMasterVolume(float volume01);
    float masterVolume() const;

    // While paused, render() writes silence and neither it nor advance() moves any voice on.
    void setPaused(bool paused);
    bool isPaused() const;

    // Overwrites frameCount stereo frames (2 × frameCount floats) with the mix of every playing
    // voice, resampled by clip rate / output rate × pitch with linear interpolation, scaled by
    // voice and master volume and kept below full scale by a peak limiter (a mix that stays under
    // its ceiling, −1 dBFS, passes untouched). Voices that run past their last frame end.
    void render(float* interleavedStereo, int frameCount, int outputSampleRate);

    // Moves every voice on by `seconds` exactly as render() of that much sound would, without
    // making any: the headless runtime uses it so that isPlaying() is right with no sound device.
    void advance(double seconds);

    // A frame's changes from the game thread under one lock instead of one each: the master
    // volume, every source's settings and, headless, the move on by the frame's time. Transient:
    // while it lives no other member of the mixer may be called (the lock is not recursive).
    class FrameChanges {
      public:
        explicit FrameChanges(Mixer& mixer) : mixer_(mixer), lock_(mixer.mutex_) {}
        void setMasterVolume(float volume01) { mixer_.setMasterVolumeLocked(volume01); }
        bool apply(VoiceId id, const VoiceSettings& settings) {
            return mixer_.applyLocked(id, settings);
        }
        void advance(double seconds) { mixer_.advanceLocked(seconds); }

      private:
        Mixer& mixer_;
        std::lock_guard<std::mutex> lock_;
    };

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        // Read position in clip frames, 32.32 fixed point: steps add up exactly, so that render
        // and advance agree and a voice ends on the frame its length says.
        std::uint64_t position = 0;
        float volume01 = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool isPlaying = false;
        std::uint32_t generation = 0;
    };

    // Callers hold mutex_. Moves the read position on by clipFrames (looping, or ending a
    // voice that runs past its last frame), the one rule that render() and advance() share.
    static void moveVoice(Voice& voice, double clipFrames);
    // Callers hold mutex_. The slots that may hold a playing voice, the lowest ones: play() takes
    // the first free slot, so a frame visits the few voices a game has going, not every slot.
    std::span<Voice> slotsInUse() { return {voices_.data(), slotsInUse_}; }
    // Callers hold mutex_. Lets go of the ended voices at the end of the slots in use.
    void trimSlotsInUse();
    // Callers hold mutex_: the work of the members of the same names.
    void setMasterVolumeLocked(float volume01);
    bool applyLocked(VoiceId id, const VoiceSettings& settings);
    void advanceLocked(double seconds);
    // Callers hold mutex_. Null unless id names a playing voice.
    Voice* findPlaying(VoiceId id);
    const Voice* findPlaying(VoiceId id) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    // No slot at or past this holds a playing voice.
    std::size_t slotsInUse_ = 0;
    float masterVolume01_ = 1.0f;
    bool isPaused_ = false;
    PeakLimiter limiter_;
};

}  // namespace wakeline
