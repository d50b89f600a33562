#include "backends/common/audio_output.h"

#include <SDL.h>

#include "engine/audio/mixer.h"

namespace wakeline::backend {

AudioOutput::~AudioOutput() {
    close();
}

bool AudioOutput::open(Mixer& mixer, std::string& error) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    audioStarted_ = true;
    mixer_ = &mixer;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        close();
        return false;
    }
    obtainedRate_ = obtained.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
        // The last part of SDL in use also takes down what SDL started for itself (its
        // connection to the session bus).
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
    }
    mixer_ = nullptr;
}

void AudioOutput::setPaused(bool paused) {
    if (mixer_ != nullptr) {
        mixer_->setPaused(paused);
    }
}

void AudioOutput::fill(void* userData, std::uint8_t* stream, int length) {
    auto* output = static_cast<AudioOutput*>(userData);
    int frames = length / static_cast<int>(2 * sizeof(float));
    output->mixer_->render(reinterpret_cast<float*>(stream), frames, output->obtainedRate_);
}

}  // namespace wakeline::backend
