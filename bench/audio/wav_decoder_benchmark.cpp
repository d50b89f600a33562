// Decoding the shipped sounds from bytes already in memory, as the first load decodes each WAV
// file it reads (on the worker threads). Part of bench_audio, whose main is in
// mixer_benchmark.cpp.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/wav_decoder.h"

namespace wakeline {
namespace {

void decodeShippedSounds(benchmark::State& state) {
    std::vector<std::vector<std::byte>> files;
    std::size_t bytes = 0;
    const std::filesystem::path folder =
        std::filesystem::path(WAKELINE_SOURCE_DIR) / "content" / "sounds";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") {
            continue;
        }
        std::ifstream stream(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
        const auto* first = reinterpret_cast<const std::byte*>(text.data());
        files.emplace_back(first, first + text.size());
        bytes += text.size();
    }
    for (auto _ : state) {
        for (const std::vector<std::byte>& file : files) {
            benchmark::DoNotOptimize(decodeWav(file, "bench").samples.data());
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(decodeShippedSounds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline
