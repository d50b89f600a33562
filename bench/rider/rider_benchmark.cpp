#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "bench/common/scratch_game.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_system.h"
#include "game/flow/game_handler.h"
#include "game/rider/floater.h"
#include "game/rider/rider_module.h"

namespace wakeline {
namespace {

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// One frame (1/30 s) of a populated level while the autoplay rides it: steering, stacks, ramps,
// bobbing obstacles, beach balls, floating crates, the rider's animation and contacts. The level
// is reloaded whenever it ends, so every timed frame is a ride frame.
//
// Besides the whole frame, each frame is followed (untimed) by one more physics step and one
// more animation advance timed on their own, so the frame can be split: physics (the simulation
// and its contact hooks, times the 5/3 steps an average 1/30 s frame takes), animation, and the
// rest, which is the behaviours' hooks, timed sequences, particles and sound.
void riderLevelFrame(benchmark::State& state) {
    ScratchGame game("rider");
    PhysicsSystem* physics = game.runtime().system<PhysicsSystem>();
    AnimationSystem* animation = game.runtime().system<AnimationSystem>();
    std::unique_ptr<Autoplay> autoplay;
    auto restart = [&] {
        // The autoplay of the ride that ended lifts its finger off the ride control first, so
        // the next scene starts with the pointer free.
        for (int frame = 0; autoplay && frame < 10; ++frame) {
            autoplay->beforeFrame(game.runtime());
            game.runtime().runFrame(1.0f / 30);
        }
        // A ride that ended has moved the saved level on; every ride is of the chosen level.
        game.store().setInt("LevelCount", static_cast<int>(state.range(0)));
        if (!game.load()) {
            return false;
        }
        autoplay = std::make_unique<Autoplay>(game.context(), Autoplay::Mode::ride, 1);
        // Up to the ride itself: menu, engine start, the 0.75 s before StartGame.
        for (int frame = 0; frame < 150 && !GameHandler::Instance->StartGame; ++frame) {
            autoplay->beforeFrame(game.runtime());
            game.runtime().runFrame(1.0f / 30);
        }
        return GameHandler::Instance && GameHandler::Instance->StartGame;
    };
    if (!restart()) {
        state.SkipWithError("the Game scene did not load or the ride did not start");
        return;
    }
    double physicsMicroseconds = 0;
    double animationMicroseconds = 0;
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const GameHandler* handler = GameHandler::Instance.get();
        if (handler == nullptr || handler->LevelCompleted || handler->GameOver ||
            game.runtime().timeScale() == 0) {
            if (!restart()) {
                state.SkipWithError("the Game scene did not reload");
                return;
            }
        }
        autoplay->beforeFrame(game.runtime());
        state.ResumeTiming();
        game.runtime().runFrame(1.0f / 30);
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        physics->physicsStep(Time::fixedDeltaTime);
        physicsMicroseconds += microsecondsSince(start);
        start = std::chrono::steady_clock::now();
        animation->afterUpdate(1.0f / 30, 1.0f / 30);
        animationMicroseconds += microsecondsSince(start);
        frames += 1;
        state.ResumeTiming();
    }
    const double stepsPerFrame = (1.0 / 30) / Time::fixedDeltaTime;
    state.counters["physicsPerFrame_us"] = physicsMicroseconds / frames * stepsPerFrame;
    state.counters["animationPerFrame_us"] = animationMicroseconds / frames;
    state.counters["updateCallsPerFrame"] =
        static_cast<double>(game.runtime().updateCallsLastFrame());
}
BENCHMARK(riderLevelFrame)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The level's bobbing things alone: N floaters at the three frequencies the content uses, under
// one parent, in a runtime with the rider module, one physics step per frame. A level has about
// 16 at once; the larger N shows the cost per floater.
void bobbingFloatersFrame(benchmark::State& state) {
    const int floaters = static_cast<int>(state.range(0));
    EngineContext engine{std::filesystem::temp_directory_path()};
    registerRiderModule(engine);
    Scene& scene = engine.runtime.scenes().loadEmpty("Floaters");
    GameObject& water = scene.createObject("Water");
    water.transform().setPosition({0, -1, 0});
    constexpr std::array frequencies{1.0f, 0.8f, 0.6f};
    for (int index = 0; index < floaters; ++index) {
        GameObject& floating = scene.createObject("Floater", &water.transform());
        floating.transform().setPosition(
            {static_cast<float>(index % 100), 0, static_cast<float>(index / 100)});
        Floater& floater = floating.addComponent<Floater>();
        floater.Obstacle = true;
        floater.frequency = frequencies[static_cast<std::size_t>(index) % frequencies.size()];
    }
    constexpr float frameSeconds = 0.02f;
    engine.runtime.runFrame(frameSeconds);
    for (auto _ : state) {
        engine.runtime.runFrame(frameSeconds);
    }
    state.counters["perFloater_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * floaters,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(bobbingFloatersFrame)->Arg(16)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
