#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "bench/common/scratch_game.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/physics/physics_system.h"
#include "game/flow/game_handler.h"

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

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
