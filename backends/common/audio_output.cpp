/*
 * Lets SDL's audio thread pull stereo float blocks from a mixer. The calls go start, openDevice,
 * play: the device opens paused, and play stores the mixer before letting it run. The mixer
 * pointer is atomic because the callback reads it on SDL's thread while other threads set or clear
 * it.
 */
#include "backends/common/audio_output.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/mixer.h"

namespace wakeline::backend {

AudioOutput::~AudioOutput() {
    close();
}

bool AudioOutput::start(std::string& error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    audioStarted_ = true;
    quitsSdl_ = true;
    return true;
}

bool AudioOutput::openDevice(std::string& error) {
    if (!audioStarted_) {
        error = "the sound system is not started";
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL may change the frequency but must convert format and channels itself, so fill can count
    // on two floats a frame and passes the obtained rate to the mixer.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        stopSound();
        return false;
    }
    obtainedRate_ = obtained.freq;
    return true;
}

void AudioOutput::play(Mixer& mixer) {
    mixer_ = &mixer;
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 0);
    }
}

void AudioOutput::stopSound() {
    if (device_ != 0) {
        // No callback runs once the device is closed, so the mixer pointer is cleared after this.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
    }
    mixer_ = nullptr;
}

void AudioOutput::close() {
    // Audio has to be down first, or SDL_WasInit would still report it.
    stopSound();
    // The last part of SDL in use also takes down what SDL started for itself (its connection
    // to the session bus).
    if (quitsSdl_ && SDL_WasInit(0) == 0) {
        SDL_Quit();
    }
    quitsSdl_ = false;
}

void AudioOutput::setPaused(bool paused) {
    if (Mixer* mixer = mixer_) {
        mixer->setPaused(paused);
    }
}

void AudioOutput::fill(void* userData, std::uint8_t* stream, int length) {
    auto* output = static_cast<AudioOutput*>(userData);
    Mixer* mixer = output->mixer_;
    if (mixer == nullptr) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    // The length is in bytes: 8192 bytes at 8 a frame are 1024 frames.
    int frames = length / static_cast<int>(2 * sizeof(float));
    mixer->render(reinterpret_cast<float*>(stream), frames, output->obtainedRate_);
}

}  // namespace wakeline::backend
