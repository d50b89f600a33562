#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "bench/common/scratch_game.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"

namespace wakeline {
namespace {

// One whole level headless at the fixed 1/30 s frame time, played by the autoplay through the
// real interface (play, the ride control held, steering round what lies ahead), from the first
// frame to the result. Only the game's frames are timed, not the autoplay deciding what to press.
// Reports simulated seconds per wall second and the share of rides that completed.
void wholeLevel(benchmark::State& state) {
    std::optional<ScratchGame> game;
    double simulated = 0;
    double frames = 0;
    double completed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh game each time: the input of the last ride (fingers still down) must not
        // carry over.
        game.reset();
        game.emplace("flow");
        game->store().setInt("LevelCount", static_cast<int>(state.range(0)));
        if (!game->load()) {
            state.SkipWithError("the Game scene did not load");
            return;
        }
        Autoplay autoplay(game->context(), Autoplay::Mode::ride, 1);
        const double startedAt = game->runtime().time().time;
        const GameHandler* handler = GameHandler::Instance.get();
        for (int frame = 0; frame < 30 * 600 && !handler->LevelCompleted && !handler->GameOver;
             ++frame) {
            autoplay.beforeFrame(game->runtime());
            state.ResumeTiming();
            game->runtime().runFrame(1.0f / 30);
            state.PauseTiming();
            frames += 1;
        }
        completed += handler->LevelCompleted ? 1 : 0;
        simulated += game->runtime().time().time - startedAt;
        state.ResumeTiming();
    }
    state.counters["simulatedSecondsPerSecond"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["framesPerSecond"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["completed"] = benchmark::Counter(completed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(wholeLevel)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ride alone over a whole level: the course's hazards, stacks and tutorial triggers taken
// off, the engine started and the ride control held through GameHandler's operations, from the
// first frame to the result. What the spine of a level costs without what populates it.
void wholeLevelRideAlone(benchmark::State& state) {
    ScratchGame game("flow");
    double simulated = 0;
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int level = static_cast<int>(state.range(0));
        game.store().setInt("LevelCount", level);
        if (!game.load()) {
            state.SkipWithError("the Game scene did not load");
            return;
        }
        const std::string populated = "Levels/Level" + std::to_string(level) + "/Populated";
        if (GameObject* hazards = game.runtime().scenes().activeScene()->findByPath(populated)) {
            hazards->setActive(false);
        }
        const double startedAt = game.runtime().time().time;
        state.ResumeTiming();
        GameHandler& handler = *GameHandler::Instance;
        handler.Started();
        handler.StartMove();
        handler.OnMove();
        for (int frame = 0; frame < 30 * 600 && !handler.LevelCompleted; ++frame) {
            game.runtime().runFrame(1.0f / 30);
            frames += 1;
        }
        simulated += game.runtime().time().time - startedAt;
    }
    state.counters["simulatedSecondsPerSecond"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["framesPerSecond"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(wholeLevelRideAlone)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building and activating the whole game scene at once (the desktop's first load; the loading
// screen spreads the same work over frames).
void loadGameScene(benchmark::State& state) {
    ScratchGame game("flow");
    for (auto _ : state) {
        if (!game.load()) {
            state.SkipWithError("the Game scene did not load");
            return;
        }
    }
}
BENCHMARK(loadGameScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
