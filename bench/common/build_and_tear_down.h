#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace wakeline {

class Runtime;
class Scene;

// Each iteration builds a scene with `build` and runs one frame of frameSeconds (so everything
// wakes and joins physics), then tears it down by switching to an empty scene; the two are timed
// apart and reported as the counters build_ms and tearDown_ms.
void timeBuildAndTearDown(benchmark::State& state, Runtime& runtime, float frameSeconds,
                          const std::function<void(Scene&)>& build);

}  // namespace wakeline
