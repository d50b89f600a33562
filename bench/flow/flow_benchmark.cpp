#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_modules.h"
#include "engine/content/engine_context.h"
#include "engine/storage/progress_store.h"
#include "game/flow/game_handler.h"
#include "game/flow/ski_controller.h"

namespace wakeline {
namespace {

// The real game over the real content with the "Game" scene as the only entry of its build list,
// and a saved-progress file in a scratch folder removed at the end.
class Game {
  public:
    Game()
        : folder_(std::filesystem::temp_directory_path() /
                  ("wakeline-flow-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        context_ =
            std::make_unique<EngineContext>(std::filesystem::path(WAKELINE_SOURCE_DIR) / "content");
        registerGameModules(*context_);
        store_ = std::make_unique<ProgressStore>(folder_ / "progress.txt");
        context_->runtime.setService(store_.get());
        context_->runtime.scenes().setBuildList({SceneEntry{"Game", "scenes/game.json"}});
    }
    ~Game() {
        context_.reset();
        std::filesystem::remove_all(folder_);
    }
    Runtime& runtime() { return context_->runtime; }
    ProgressStore& store() { return *store_; }
    bool load() { return context_->runtime.scenes().loadNow(0); }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<EngineContext> context_;
    std::unique_ptr<ProgressStore> store_;
};

// One whole level headless, from the play control to the end of the course with the ride
// control held, at the fixed 1/30 s frame time. Reports simulated seconds per wall second.
void wholeLevel(benchmark::State& state) {
    Game game;
    double simulated = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.store().setInt("LevelCount", static_cast<int>(state.range(0)));
        if (!game.load()) {
            state.SkipWithError("the Game scene did not load");
            return;
        }
        game.runtime().runFrame(1.0f / 30);
        const double startedAt = game.runtime().time().time;
        state.ResumeTiming();
        GameHandler::Instance->Started();
        SkiController::Instance->OnTouchStart();
        while (!GameHandler::Instance->LevelCompleted && frames < 100000) {
            game.runtime().runFrame(1.0f / 30);
            ++frames;
        }
        simulated += game.runtime().time().time - startedAt;
    }
    state.counters["simulatedSecondsPerSecond"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["framesPerSecond"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(wholeLevel)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building and activating the whole game scene at once (the desktop's first load; the loading
// screen spreads the same work over frames).
void loadGameScene(benchmark::State& state) {
    Game game;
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
