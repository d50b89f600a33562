// The floater scene: N objects bobbing on the water, each by its own Floater, beside 20 rigid
// boxes resting on a floor. What a frame costs as N grows, and what building and tearing the
// scene down costs as N grows (both should grow in step with N).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/common/build_and_tear_down.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/rider/floater.h"

namespace wakeline {
namespace {

// One frame is one physics step, so every frame does the same work.
constexpr float frameSeconds = 0.02f;
constexpr int boxCount = 20;

// Bare floaters, or floaters that each carry a collider, as the buoys, rocks and beach balls of a
// level do (static colliders that move a little every step).
enum class FloaterKind { bare, withCollider };

void buildFloaterScene(Scene& scene, int floaters, FloaterKind kind = FloaterKind::bare) {
    GameObject& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().setSize({100, 1, 100});
    for (int index = 0; index < boxCount; ++index) {
        GameObject& box = scene.createObject("Box " + std::to_string(index));
        box.transform().setPosition(
            {static_cast<float>(index % 5) * 2 - 4, 0.5f, static_cast<float>(index / 5) * 2 - 3});
        box.addComponent<BoxCollider>();
        box.addComponent<Rigidbody>();
    }
    GameObject& water = scene.createObject("Water");
    for (int index = 0; index < floaters; ++index) {
        GameObject& floating = scene.createObject("Floater", &water.transform());
        floating.transform().setPosition(
            {static_cast<float>(index % 100), 0, 10 + static_cast<float>(index / 100)});
        Floater& floater = floating.addComponent<Floater>();
        floater.Obstacle = true;  // a random amplitude each
        if (kind == FloaterKind::withCollider) {
            floating.addComponent<SphereCollider>().setRadius(0.4f);
        }
    }
}

struct FloaterScene {
    explicit FloaterScene(int floaters, FloaterKind kind = FloaterKind::bare) {
        registerPhysicsModule(engine);
        buildFloaterScene(engine.runtime.scenes().loadEmpty("Floaters"), floaters, kind);
        // Two seconds for the boxes to settle on the floor.
        for (int frame = 0; frame < 100; ++frame) {
            engine.runtime.runFrame(frameSeconds);
        }
    }
    EngineContext engine{std::filesystem::temp_directory_path()};
};

// Per frame, and per floater (the frame's cost over N, so at N = 10,000 nearly all of it is the
// floaters').
void timeFloaterSceneFrames(benchmark::State& state, FloaterKind kind) {
    const int floaters = static_cast<int>(state.range(0));
    FloaterScene scene(floaters, kind);
    for (auto _ : state) {
        scene.engine.runtime.runFrame(frameSeconds);
    }
    if (floaters > 0) {
        state.counters["perFloater_ns"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * floaters,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    state.counters["updateCallsPerFrame"] =
        static_cast<double>(scene.engine.runtime.updateCallsLastFrame());
}
void floaterSceneFrame(benchmark::State& state) {
    timeFloaterSceneFrames(state, FloaterKind::bare);
}
BENCHMARK(floaterSceneFrame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with a collider on each floater: what physics adds for each moving obstacle.
void colliderFloaterSceneFrame(benchmark::State& state) {
    timeFloaterSceneFrames(state, FloaterKind::withCollider);
}
BENCHMARK(colliderFloaterSceneFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Building the scene and one frame (every floater wakes and starts), then tearing it down by
// switching to an empty scene; the two are timed apart.
void floaterSceneBuildAndTearDown(benchmark::State& state) {
    const int floaters = static_cast<int>(state.range(0));
    EngineContext engine{std::filesystem::temp_directory_path()};
    registerPhysicsModule(engine);
    timeBuildAndTearDown(state, engine.runtime, frameSeconds,
                         [floaters](Scene& scene) { buildFloaterScene(scene, floaters); });
}
BENCHMARK(floaterSceneBuildAndTearDown)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
