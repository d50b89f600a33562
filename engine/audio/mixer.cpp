/*
 * Keeps a fixed array of voices, each a clip with a fixed-point read position, and mixes them into
 * stereo blocks. play() claims a free slot and returns its index and generation; later calls find
 * the voice by that id. render() adds each playing voice to the buffer with mixVoice() and then
 * moves it with moveVoice(), while advance() does the move alone. One mutex guards this state;
 * findPlaying(), moveVoice(), trimSlotsInUse() and the members ending in Locked expect it to be
 * held already.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace wakeline {

namespace {

// Positions carry the whole clip frame in the upper 32 bits and the fraction in the lower 32, so
// 1.5 frames is 1.5 × 2^32 = 6442450944.
constexpr int fractionBits = 32;
constexpr double fixedOne = 4294967296.0;  // 2^fractionBits
constexpr std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
constexpr float fractionScale = 1.0f / 4294967296.0f;
// Past this a move in fixed point could overflow; any such move ends a non-looping voice.
constexpr double largestFixedMove = 4611686018427387904.0;  // 2^62

float clampVolume(float volume01) {
    assert(std::isfinite(volume01) && "volume must be a finite number");
    return std::clamp(volume01, 0.0f, 1.0f);
}

float checkedPitch(float pitch) {
    assert(pitch >= 0.0f && pitch <= Mixer::maxPitch && "pitch must lie in [0, maxPitch]");
    return pitch;
}

// The first position past the clip. The whole-frame part has 32 bits, so this holds for frame
// counts below 2^32.
std::uint64_t endOf(const AudioClip& clip) {
    return static_cast<std::uint64_t>(clip.frameCount()) << fractionBits;
}

// Adds one voice into `out` from its read position on, `step` fixed-point clip frames per output
// frame, up to the clip's end when not looping. Moving the voice itself is left to moveVoice.
template <int channelCount>
void mixVoice(const AudioClip& clip, std::uint64_t position, std::uint64_t step, bool loop,
              float gain, float* out, int frameCount) {
    const float* samples = clip.samples().data();
    // Needs at least one frame, or the subtraction would wrap around; play() turns empty clips
    // away.
    const std::uint64_t lastFrame = clip.frameCount() - 1;
    const std::uint64_t end = endOf(clip);
    std::uint64_t at = position;
    for (int frame = 0; frame < frameCount; ++frame) {
        const std::uint64_t index = at >> fractionBits;
        // The last frame blends towards frame 0 when looping, which joins the loop without a step,
        // and towards itself otherwise, which avoids reading past the samples.
        const std::uint64_t next = index < lastFrame ? index + 1 : (loop ? 0 : lastFrame);
        // Position 2.25 reads frames 2 and 3 with weight 0.25, so samples 0.4 and 0.8 give 0.5.
        const float weight = static_cast<float>(at & fractionMask) * fractionScale;
        for (int channel = 0; channel < 2; ++channel) {
            // A mono clip feeds its one channel to both output sides.
            const int source = channelCount == 2 ? channel : 0;
            const float first = samples[index * channelCount + source];
            const float second = samples[next * channelCount + source];
            out[2 * frame + channel] += (first + (second - first) * weight) * gain;
        }
        at += step;
        if (at >= end) {
            if (!loop) {
                return;
            }
            // A remainder rather than one subtraction, since a step can be longer than the clip:
            // 64 frames into a 10-frame loop lands on frame 4.
            at %= end;
        }
    }
}

}  // namespace

Mixer::Mixer(int voiceCapacity) : voices_(static_cast<std::size_t>(voiceCapacity)) {
    assert(voiceCapacity > 0 && "a mixer needs at least one voice");
}

Mixer::~Mixer() = default;

Mixer::Voice* Mixer::findPlaying(VoiceId id) {
    return const_cast<Voice*>(std::as_const(*this).findPlaying(id));
}

const Mixer::Voice* Mixer::findPlaying(VoiceId id) const {
    if (id.index >= voices_.size()) {
        return nullptr;
    }
    const Voice& voice = voices_[id.index];
    // The generation tells a slot's present voice from the ones before it, so a stale id cannot
    // stop or change a later sound.
    return voice.isPlaying && voice.generation == id.generation ? &voice : nullptr;
}

VoiceId Mixer::play(std::shared_ptr<const AudioClip> clip, VoiceSettings settings) {
    assert(clip && "play needs a clip");
    const float volume01 = clampVolume(settings.volume01);
    const float pitch = checkedPitch(settings.pitch);
    // An empty clip has no frame to read, and its end of 0 would make the remainder in moveVoice()
    // a division by zero.
    if (clip->frameCount() == 0) {
        return {};
    }
    std::lock_guard lock(mutex_);
    const auto free = std::find_if(voices_.begin(), voices_.end(),
                                   [](const Voice& voice) { return !voice.isPlaying; });
    if (free == voices_.end()) {
        return {};
    }
    // The clip of the voice that used the slot before is released when `clip` goes out of scope,
    // after the lock.
    std::swap(free->clip, clip);
    free->position = 0;
    free->volume01 = volume01;
    free->pitch = pitch;
    free->loop = settings.loop;
    free->isPlaying = true;
    // Gives this play an id of its own; ids handed out for the slot earlier stop matching.
    ++free->generation;
    const auto index = static_cast<std::size_t>(free - voices_.begin());
    // Starting a voice in slot 2 raises the bound to at least 3, so that render() and advance()
    // visit it.
    slotsInUse_ = std::max(slotsInUse_, index + 1);
    return {static_cast<std::uint32_t>(index), free->generation};
}

void Mixer::stop(VoiceId id) {
    // Declared before the lock and so destroyed after it: if this was the last reference, the
    // clip's samples are freed once the mutex is open again.
    std::shared_ptr<const AudioClip> released;
    std::lock_guard lock(mutex_);
    if (Voice* voice = findPlaying(id)) {
        voice->isPlaying = false;
        std::swap(released, voice->clip);
    }
}

void Mixer::stopAll() {
    std::vector<std::shared_ptr<const AudioClip>> released;
    // Room is made before locking, so the pushes below allocate nothing while the audio thread may
    // be waiting.
    released.reserve(voices_.size());
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        voice.isPlaying = false;
        released.push_back(std::move(voice.clip));
    }
    slotsInUse_ = 0;
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return findPlaying(id) != nullptr;
}

int Mixer::playingVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.begin() + static_cast<std::ptrdiff_t>(slotsInUse_),
                      [](const Voice& voice) { return voice.isPlaying; }));
}

void Mixer::setVolume(VoiceId id, float volume01) {
    const float clamped = clampVolume(volume01);
    std::lock_guard lock(mutex_);
    if (Voice* voice = findPlaying(id)) {
        voice->volume01 = clamped;
    }
}

void Mixer::setPitch(VoiceId id, float pitch) {
    const float checked = checkedPitch(pitch);
    std::lock_guard lock(mutex_);
    if (Voice* voice = findPlaying(id)) {
        voice->pitch = checked;
    }
}

void Mixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = findPlaying(id)) {
        voice->loop = loop;
    }
}

bool Mixer::apply(VoiceId id, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    return applyLocked(id, settings);
}

// The settings are checked before the lookup, so where asserts are on, a pitch out of range is
// caught even for an id that has ended.
bool Mixer::applyLocked(VoiceId id, const VoiceSettings& settings) {
    const float volume01 = clampVolume(settings.volume01);
    const float pitch = checkedPitch(settings.pitch);
    Voice* voice = findPlaying(id);
    if (voice == nullptr) {
        return false;
    }
    voice->volume01 = volume01;
    voice->pitch = pitch;
    voice->loop = settings.loop;
    return true;
}

void Mixer::setMasterVolume(float volume01) {
    std::lock_guard lock(mutex_);
    setMasterVolumeLocked(volume01);
}

void Mixer::setMasterVolumeLocked(float volume01) {
    masterVolume01_ = clampVolume(volume01);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume01_;
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    isPaused_ = paused;
    // AudioSystem::hold() calls this on every change of a hold, so the limiter is reset even when
    // the paused flag keeps its value.
    limiter_.reset();
}

bool Mixer::isPaused() const {
    std::lock_guard lock(mutex_);
    return isPaused_;
}

// Cuts from the top alone: with slots 0 and 2 playing, the end of 2 brings the bound from 3 to 1,
// while the end of 0 leaves it at 3. stop() does not trim, so the bound may stay high until the
// next unpaused render() or advance().
void Mixer::trimSlotsInUse() {
    while (slotsInUse_ > 0 && !voices_[slotsInUse_ - 1].isPlaying) {
        --slotsInUse_;
    }
}

void Mixer::moveVoice(Voice& voice, double clipFrames) {
    const std::uint64_t end = endOf(*voice.clip);
    double move = clipFrames * fixedOne;
    if (voice.loop) {
        const auto period = static_cast<double>(end);
        // Whole rounds are dropped while still in floating point, which keeps the rounded move
        // within range of the integer however long the time was.
        move = move < period ? move : std::fmod(move, period);
        // In a 100-frame loop, a move of 25 from frame 90 gives 115 and wraps to 15.
        voice.position = (voice.position + static_cast<std::uint64_t>(std::llround(move))) % end;
        return;
    }
    if (move >= largestFixedMove) {
        voice.isPlaying = false;
        return;
    }
    voice.position += static_cast<std::uint64_t>(std::llround(move));
    // Landing exactly on the end finishes the voice, so a playing voice has a position inside its
    // clip, as mixVoice() needs for its first read.
    voice.isPlaying = voice.position < end;
}

void Mixer::render(float* interleavedStereo, int frameCount, int outputSampleRate) {
    assert(frameCount >= 0 && "frameCount must not be negative");
    assert(outputSampleRate > 0 && "the output sample rate must be positive");
    assert((interleavedStereo != nullptr || frameCount == 0) && "render needs a buffer");
    float* const end = interleavedStereo + 2 * static_cast<std::ptrdiff_t>(frameCount);
    // The buffer belongs to the caller and needs no lock. Clearing it first makes the paused
    // return silent and gives the voices zeros to add to.
    std::fill(interleavedStereo, end, 0.0f);
    std::lock_guard lock(mutex_);
    if (isPaused_) {
        return;
    }
    for (Voice& voice : slotsInUse()) {
        if (!voice.isPlaying) {
            continue;
        }
        const AudioClip& clip = *voice.clip;
        // A 22050 Hz clip at pitch 2 on a 44100 Hz output moves 22050 × 2 / 44100 = 1 clip frame
        // per output frame.
        const double clipFramesPerFrame =
            clip.sampleRate() * static_cast<double>(voice.pitch) / outputSampleRate;
        // Rounded down, so that within the block a voice never reads ahead of where moveVoice
        // puts it; the block's end position comes from moveVoice, as in advance().
        const auto step = static_cast<std::uint64_t>(clipFramesPerFrame * fixedOne);
        // Fixed for the whole block, since the held lock keeps volume changes out until the next
        // one.
        const float gain = voice.volume01 * masterVolume01_;
        if (clip.channelCount() == 2) {
            mixVoice<2>(clip, voice.position, step, voice.loop, gain, interleavedStereo,
                        frameCount);
        } else {
            mixVoice<1>(clip, voice.position, step, voice.loop, gain, interleavedStereo,
                        frameCount);
        }
        moveVoice(voice, frameCount * clipFramesPerFrame);
    }
    trimSlotsInUse();
    // Works on the finished sum, because voices that are each within range can add up to more than
    // full scale.
    limiter_.process(interleavedStereo, frameCount, outputSampleRate);
}

void Mixer::advance(double seconds) {
    std::lock_guard lock(mutex_);
    advanceLocked(seconds);
}

void Mixer::advanceLocked(double seconds) {
    assert(seconds >= 0.0 && "time only moves forward");
    if (isPaused_) {
        return;
    }
    for (Voice& voice : slotsInUse()) {
        if (voice.isPlaying) {
            // Half a second of a 44100 Hz clip at pitch 2 moves it 0.5 × 44100 × 2 = 44100 frames.
            // No output rate is involved.
            moveVoice(voice, seconds * voice.clip->sampleRate() * voice.pitch);
        }
    }
    trimSlotsInUse();
}

}  // namespace wakeline
