/*
 * Sums steady-clock readings taken inside the benchmark loop and divides the sums by the iteration
 * count, so both counters are means per iteration, while the benchmark's own time still covers the
 * two phases together.
 */
#include "bench/common/build_and_tear_down.h"

#include <chrono>

#include "engine/core/runtime.h"

namespace wakeline {

void timeBuildAndTearDown(benchmark::State& state, Runtime& runtime, float frameSeconds,
                          const std::function<void(Scene&)>& build) {
    double buildSeconds = 0;
    double tearDownSeconds = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        build(runtime.scenes().loadEmpty("Built"));
        runtime.runFrame(frameSeconds);
        const auto built = std::chrono::steady_clock::now();
        // The next iteration then starts from an empty scene, so its build time holds no
        // tear-down.
        runtime.scenes().loadEmpty("Empty");
        const auto tornDown = std::chrono::steady_clock::now();
        buildSeconds += std::chrono::duration<double>(built - started).count();
        tearDownSeconds += std::chrono::duration<double>(tornDown - built).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["build_ms"] = buildSeconds / runs * 1e3;
    state.counters["tearDown_ms"] = tearDownSeconds / runs * 1e3;
}

}  // namespace wakeline
