// Frame time of the desktop window at 540 x 960, drawing split from simulation, while the
// autoplay rides the first scene of the build list. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1
// for the software renderer's figures; without a display the benchmark reports an error.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "backends/desktop/desktop_runner.h"
#include "backends/desktop/desktop_window.h"

namespace wakeline::desktop {
namespace {

// The test against this is strict, so frame 16 is the first one that counts towards the means.
constexpr int warmUpFrames = 15;

// The ride is what costs: the game scene, added to the build list if it is not there yet.
void loadGameScene(GameSession& session) {
    SceneManager& scenes = session.runtime().scenes();
    int index = scenes.buildIndexOf("Game");
    // A negative index means the list has no such scene. setBuildList takes a whole list, so the
    // entry goes at the end of a copy of the current one, which leaves the earlier scenes in their
    // places.
    if (index < 0) {
        std::vector<SceneEntry> entries = scenes.buildList();
        entries.push_back(SceneEntry{"Game", "scenes/game.json"});
        scenes.setBuildList(entries);
        index = scenes.buildIndexOf("Game");
    }
    // A session that already opened in this scene keeps it rather than building it twice.
    if (scenes.activeScene() == nullptr || scenes.activeScene()->name() != "Game") {
        scenes.loadNow(index);
    }
}

void desktopFrame(benchmark::State& state) {
    if (!DesktopWindow::isDisplayAvailable()) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    const auto frames = static_cast<int>(state.range(0));
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                          ("wakeline-bench-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    double renderSeconds = 0;
    double simulationSeconds = 0;
    long measured = 0;
    // One iteration is a whole run, session set-up included, so the benchmark's own time is not a
    // frame time; the per-frame figures come from the counters.
    for (auto _ : state) {
        SessionSettings settings;
        settings.contentRoot = std::filesystem::path(WAKELINE_SOURCE_DIR) / "content";
        settings.saveFile = scratch / "progress.txt";
        // Done before the session is made, so that every ride starts without saved progress.
        std::filesystem::remove(settings.saveFile);
        GameSession session(settings);
        loadGameScene(session);
        session.addDriver(std::make_unique<Autoplay>(session.context(), Autoplay::Mode::ride, 1));
        DesktopOptions options;
        options.windowWidth = 540;
        options.windowHeight = 960;
        options.screenshotFile = scratch / "last.png";
        options.screenshotFrames = frames;
        // runDesktop gets the context and not the session, so this hook passes each frame on to
        // the autoplay the session owns.
        options.beforeFrame = [&session](Runtime& runtime) {
            if (auto* autoplay = session.driver<Autoplay>()) {
                autoplay->beforeFrame(runtime);
            }
        };
        options.afterFrame = [&](const FrameTiming& timing) {
            if (timing.frame > warmUpFrames) {
                renderSeconds += timing.renderSeconds;
                simulationSeconds += timing.simulationSeconds;
                ++measured;
            }
        };
        if (runDesktop(session.context(), options) != 0) {
            state.SkipWithError("the window run failed");
            break;
        }
    }
    // The copy has to come before the scratch folder is removed, as the screenshot lies inside it.
    if (const char* keep = std::getenv("WAKELINE_BENCH_SCREENSHOT")) {
        std::filesystem::copy_file(scratch / "last.png", keep,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(scratch);
    // A run that fails early, or is no longer than the warm-up, measures nothing; the counters are
    // then left out instead of dividing by zero. Otherwise 2.85 s of drawing over 285 frames gives
    // 10 ms.
    if (measured > 0) {
        state.counters["render_ms"] = 1000 * renderSeconds / static_cast<double>(measured);
        state.counters["simulation_ms"] = 1000 * simulationSeconds / static_cast<double>(measured);
        state.counters["frames"] = static_cast<double>(measured);
    }
}
// The argument is the number of frames; the fixed single iteration stops the library from
// repeating the whole ride to fill its minimum time.
BENCHMARK(desktopFrame)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wakeline::desktop

BENCHMARK_MAIN();
