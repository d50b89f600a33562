#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"

namespace wakeline {
namespace {

constexpr int outputRate = 48000;

std::shared_ptr<const AudioClip> toneClip(int sampleRate, int channelCount, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> samples(frames * static_cast<std::size_t>(channelCount));
    for (std::size_t index = 0; index < samples.size(); ++index) {
        samples[index] = 0.2f * static_cast<float>(std::sin(0.01 * static_cast<double>(index)));
    }
    return AudioClip::createFromSamples("tone", sampleRate, channelCount, std::move(samples));
}

// Sixteen looping voices of mixed rates, channel counts and pitches, as the game's engine, water,
// music and one-shot sounds would be at the busiest; the block size is a typical device buffer.
// "cpu_percent_of_real_time" is the time one core spends mixing per second of sound, in percent
// (printed with an "s" because Google Benchmark marks inverted rates so).
void mixSixteenVoices(benchmark::State& state) {
    const int blockFrames = static_cast<int>(state.range(0));
    Mixer mixer;
    const std::shared_ptr<const AudioClip> clips[] = {
        toneClip(22050, 1, 1.0), toneClip(44100, 1, 2.0), toneClip(48000, 2, 3.0),
        toneClip(44100, 2, 1.5)};
    for (int voice = 0; voice < 16; ++voice) {
        mixer.play(
            clips[voice % 4],
            {.volume01 = 0.5f, .pitch = 0.8f + 0.05f * static_cast<float>(voice), .loop = true});
    }
    std::vector<float> block(2 * static_cast<std::size_t>(blockFrames));
    for (auto _ : state) {
        mixer.render(block.data(), blockFrames, outputRate);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    const double soundSeconds = static_cast<double>(state.iterations()) * blockFrames / outputRate;
    state.counters["cpu_percent_of_real_time"] = benchmark::Counter(
        soundSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(mixSixteenVoices)->Arg(256)->Arg(1024);

// The headless path: sixteen voices moved on by one 60 Hz frame.
void advanceSixteenVoices(benchmark::State& state) {
    Mixer mixer;
    const auto clip = toneClip(44100, 1, 1.0);
    for (int voice = 0; voice < 16; ++voice) {
        mixer.play(clip, {.loop = true});
    }
    for (auto _ : state) {
        mixer.advance(1.0 / 60.0);
    }
}
BENCHMARK(advanceSixteenVoices);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
