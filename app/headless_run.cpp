/*
 * Carries out one run of the program from its parsed options to its exit code. runProgram turns
 * the options into session settings, starts the session (with a window beside it unless headless),
 * adds the drivers and hands over to runHeadless or runWindow. Afterwards it prints the summaries
 * and gathers problems from the scenes, the script, the autoplay and the progress store into one
 * list. That list, the file writes and the window's result together decide the exit code. The
 * drivers belong to the session, and later steps look them up there by type.
 */
#include "app/headless_run.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/autoplay.h"
#include "app/frame_time_display.h"
#include "app/framing_monitor.h"
#include "app/game_session.h"
#include "app/input_recorder.h"
#include "app/script_player.h"
#include "engine/core/content_error.h"
#include "engine/input/input.h"
#include "platform/ad_network.h"

#ifdef WAKELINE_WITH_DESKTOP
#include "backends/desktop/desktop_runner.h"
#include "backends/desktop/desktop_window.h"
#endif

namespace wakeline {
namespace {

// The name "-" sends the text to standard output instead of a file.
bool writeText(const std::string& file, const std::string& text) {
    if (file == "-") {
        std::fputs(text.c_str(), stdout);
        return true;
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    // Closed before the check, because buffered text may only reach the disk here and a full disk
    // would show up no earlier.
    stream.close();
    if (!stream) {
        std::fprintf(stderr, "wakeline: %s: cannot write the file\n", file.c_str());
        return false;
    }
    return true;
}

// Where a headless run stops when the command line does not say.
long defaultFrameLimit(const GameSession& session) {
    constexpr long limitSeconds = 60;
    // The half rounds to the nearest whole rate, since the float reciprocal can land just under it
    // and the cast cuts off the fraction. At a target of 60 the limit is 60 * 60 = 3600 frames.
    return limitSeconds * static_cast<long>(1.0f / session.fixedFrameSeconds() + 0.5f);
}

// An explicit frame count wins over seconds, and seconds win over waiting for the drivers.
void runHeadless(GameSession& session, const RunOptions& options) {
    if (options.frames) {
        session.runFrames(*options.frames);
    } else if (options.seconds) {
        double until = *options.seconds;
        // Game time stands still at time scale 0, so a frame cap keeps the run finite.
        long cap = static_cast<long>(until / session.fixedFrameSeconds()) * 100 + 1000;
        session.runUntil([&] { return session.runtime().time().time >= until; }, cap);
    } else {
        long limit = defaultFrameLimit(session);
        if (options.autoplay) {
            limit *= 30;  // level after level, through one wrap of the cycle
        }
        // runUntil tests the predicate before its first frame, and FramingMonitor counts as
        // finished from the start, so without the frame count a run with no other driver could end
        // before drawing anything.
        session.runUntil([&] { return session.driversFinished() && session.frames() > 0; }, limit);
    }
}

#ifdef WAKELINE_WITH_DESKTOP
// The window's shape, as known before the session exists.
desktop::DesktopOptions windowShape(const RunOptions& options) {
    // Called twice, once to open the window and once in runWindow, so both calls must see the same
    // options and get the same shape.
    desktop::DesktopOptions window;
    window.windowWidth = options.windowWidth;
    window.windowHeight = options.windowHeight;
    window.fullscreen = options.fullscreen;
    if (!options.screenshotFile.empty()) {
        window.screenshotFile = options.screenshotFile;
        // Without a frame count the screenshot is set to one frame.
        window.screenshotFrames = options.frames.value_or(1);
    }
    return window;
}

// The window, opened while the session starts (the first scene loads meanwhile).
using OpenedWindow = desktop::DesktopStart;
#else
// Lets startSession and runWindow keep the same signatures in a build without the desktop backend.
struct OpenedWindow {};
#endif

// The session, and in a window run the window opened beside it.
std::unique_ptr<GameSession> startSession(const SessionSettings& settings,
                                          const RunOptions& options, OpenedWindow& opened) {
    std::unique_ptr<GameSession> session;
    // Shared by both paths: the window path passes it on to run while the window opens, the
    // headless path calls it directly. Either way it fills the session that is returned.
    auto start = [&] { session = std::make_unique<GameSession>(settings); };
#ifdef WAKELINE_WITH_DESKTOP
    if (!options.headless) {
        opened = desktop::openWindowWhile(windowShape(options), start);
        return session;
    }
#else
    (void)options;
    (void)opened;
#endif
    start();
    return session;
}

int runWindow(GameSession& session, const RunOptions& options, OpenedWindow& opened) {
#ifdef WAKELINE_WITH_DESKTOP
    // The window callbacks below hold references to the session, the options and the frame log, so
    // all three have to live until runDesktop returns.
    desktop::DesktopOptions window = windowShape(options);
    window.captureFolder = options.captureFolder;
    window.captureEvery = options.captureEvery;
    // The window steps the runtime itself, so this is what makes the drivers act and frames()
    // advance in a window run.
    window.beforeFrame = [&session](Runtime&) { session.beforeFrame(); };
    window.keyboard = session.inputActions();
    // A minimised game may be killed without another word: its progress goes to disk now.
    window.paused = [&session] { session.store().flush(); };
    // Only the autoplay closes the window when the drivers are done; after an input script alone
    // the window stays open.
    const bool endsWithDrivers = options.autoplay;
    // Same order of precedence as runHeadless: frames, then seconds, then drivers.
    window.finished = [&session, &options, endsWithDrivers] {
        if (options.frames) {
            return session.frames() >= *options.frames;
        }
        if (options.seconds) {
            return session.runtime().time().time >= *options.seconds;
        }
        return endsWithDrivers && session.driversFinished();
    };
    std::ofstream frameLog;
    if (!options.frameLogFile.empty()) {
        frameLog.open(options.frameLogFile, std::ios::binary | std::ios::trunc);
        if (!frameLog) {
            std::fprintf(stderr, "wakeline: %s: cannot write the file\n",
                         options.frameLogFile.c_str());
            return 1;
        }
        frameLog << "# frame intervalMs simulationMs drawingMs ride framed loading\n";
        // Looked up once, not on every frame; the null checks below cover a session without the
        // monitor. Its two flags come from the check made before the frame, so they describe the
        // positions drawn one frame earlier.
        const FramingMonitor* framing = session.driver<FramingMonitor>();
        window.afterFrame = [&frameLog, framing](const desktop::FrameTiming& timing) {
            char line[128];
            // snprintf cuts a line that is too long instead of writing past the buffer.
            std::snprintf(line, sizeof line, "%ld %.3f %.3f %.3f %d %d %d\n", timing.frame,
                          timing.intervalSeconds * 1000, timing.simulationSeconds * 1000,
                          timing.renderSeconds * 1000, framing && framing->lastWasRide() ? 1 : 0,
                          framing && framing->lastWasFramed() ? 1 : 0, timing.loading ? 1 : 0);
            frameLog << line;
        };
    }
    int result = desktop::runDesktop(session.context(), window, opened);
    // runProgram declares the opened window ahead of the session, so left alone it would outlive
    // it; emptying it here lets it go first.
    opened = {};
    frameLog.close();
    // The file name is tested as well because closing a stream that was never opened also sets its
    // fail state.
    if (!options.frameLogFile.empty() && !frameLog) {
        std::fprintf(stderr, "wakeline: %s: cannot write the file\n", options.frameLogFile.c_str());
        return 1;
    }
    return result;
#else
    (void)session;
    (void)options;
    (void)opened;
    std::fputs("wakeline: this build has no window; run with --headless\n", stderr);
    return 2;
#endif
}

// The --ads choices over the network's own settings, before the first scene asks for an ad.
void applyAdChoices(EngineContext& context, const AdNetworkChoices& choices) {
    // Runs from registerMore, after the modules are registered and before the first scene loads. A
    // runtime without an ad network is left alone.
    auto* network = context.runtime.system<AdNetwork>();
    if (network == nullptr) {
        return;
    }
    AdNetworkSettings settings = network->settings();
    // A choice that was not given keeps the network's own value.
    settings.fillRate = choices.fillRate.value_or(settings.fillRate);
    settings.networkErrorRate = choices.networkErrorRate.value_or(settings.networkErrorRate);
    settings.expiryRate = choices.expiryRate.value_or(settings.expiryRate);
    settings.loadDelaySeconds = choices.loadDelaySeconds.value_or(settings.loadDelaySeconds);
    network->setSettings(settings);
}

void printAutoplaySummary(const Autoplay& autoplay) {
    int completed = 0;
    int collected = 0;
    double seconds = 0;
    for (const LevelResult& level : autoplay.results()) {
        completed += level.completed ? 1 : 0;
        collected += level.rideCoins;
        seconds += level.seconds;
    }
    // Two different figures: this is the coin count after the last level, while collected adds up
    // each ride's coins. With ride coins of 5 and 7 and a last count of 40, the line says 40 coins
    // and 12 collected.
    int coins = autoplay.results().empty() ? 0 : autoplay.results().back().coins;
    std::printf(
        "autoplay: %zu levels played, %d complete, %zu failed, %d coins, %d collected on rides, "
        "%.1f s of play\n",
        autoplay.results().size(), completed, autoplay.results().size() - completed, coins,
        collected, seconds);
}

// With no ride frames framedFraction is 1, so the line reads 0 of 0 and 100.0 %.
void printFraming(const FramingMonitor& framing) {
    std::printf("framing: rider framed in %ld of %ld ride frames (%.1f %%)\n",
                framing.framedFrames(), framing.rideFrames(), framing.framedFraction() * 100);
}

void printSummary(const GameSession& session) {
    RunTotals totals = session.totals();
    std::string scenes;
    for (const auto& name : session.context().runtime.scenes().loadHistory()) {
        // Joined in the order of the load history, with a comma only between names.
        scenes += (scenes.empty() ? "" : ", ") + name;
    }
    std::printf("wakeline: %ld frames, %.2f s of game time in %.2f s; scenes: %s\n", totals.frames,
                totals.gameSeconds, totals.realSeconds, scenes.c_str());
}

}  // namespace

int runProgram(const RunOptions& options, const char* executable) {
    SessionSettings settings;
    settings.contentRoot = findContentRoot(executable);
    settings.seed = options.seed;
    settings.saveFile = options.saveFile;
    settings.savedValues = options.savedValues;
    settings.scene = options.scene;
    // Holds the options by reference, which is enough because the session calls it while it is
    // being constructed.
    settings.registerMore = [&options](EngineContext& context) {
        applyAdChoices(context, options.ads);
    };
    // Other text, or none, leaves devicePlatform unset, and the ad network keeps the device it
    // already has.
    if (options.platform == "android") {
        settings.devicePlatform = DevicePlatform::android;
    } else if (options.platform == "ios") {
        settings.devicePlatform = DevicePlatform::iOS;
    } else if (options.platform == "desktop") {
        settings.devicePlatform = DevicePlatform::other;
    }

    try {
        OpenedWindow opened;
        std::unique_ptr<GameSession> started = startSession(settings, options, opened);
        GameSession& session = *started;
        // Whatever ends the run (frames, seconds, the drivers) and in the window as well.
        if (options.showFrameTime) {
            session.addDriver(std::make_unique<FrameTimeDisplay>());
        }
        // Added on every run, which is why the lookup after the run is used without a null check.
        // It stands ahead of the script and the autoplay, so it looks at the scene before they act
        // on it in the same frame.
        session.addDriver(std::make_unique<FramingMonitor>());
        InputRecorder recorder;
        Input* input = session.runtime().system<Input>();
        if (!options.recordFile.empty() && input) {
            // Attached before the first frame, so the recording covers the input of the whole run.
            recorder.attach(*input);
        }
        if (!options.inputScript.empty()) {
            session.addDriver(std::make_unique<ScriptPlayer>(session.context(),
                                                             loadInputScript(options.inputScript)));
        }
        if (options.autoplay) {
            // Any mode other than "crash" or "human" plays as ride.
            auto autoplay =
                std::make_unique<Autoplay>(session.context(),
                                           options.autoplayMode == "crash"   ? Autoplay::Mode::crash
                                           : options.autoplayMode == "human" ? Autoplay::Mode::human
                                                                             : Autoplay::Mode::ride,
                                           options.autoplayLevels, options.seed);
            autoplay->onLevel([](const LevelResult& level) {
                std::printf("level %02d (layout %d): %s, coins %d (%d on the ride), %.1f s\n",
                            level.levelNumber, level.levelIndex,
                            level.completed ? "complete" : "failed", level.coins, level.rideCoins,
                            level.seconds);
                // Pushes each level's line out at once, even when output goes to a pipe or a file.
                std::fflush(stdout);
            });
            session.addDriver(std::move(autoplay));
        }
        // Stays 0 in a headless run, so it cannot affect the exit code there.
        int windowResult = 0;
        if (options.headless) {
            runHeadless(session, options);
        } else {
            windowResult = runWindow(session, options, opened);
        }
        printSummary(session);
        const FramingMonitor* framing = session.driver<FramingMonitor>();
        printFraming(*framing);

        // A copy: the problems added below do not end up in the scene manager's own list.
        std::vector<std::string> problems = session.context().runtime.scenes().errors();
        if (auto* script = session.driver<ScriptPlayer>()) {
            problems.insert(problems.end(), script->problems().begin(), script->problems().end());
            // An empty string means the script has nothing left to complain about.
            if (std::string unfinished = script->unfinishedProblem(session.runtime());
                !unfinished.empty()) {
                problems.push_back(std::move(unfinished));
            }
        }
        if (auto* autoplay = session.driver<Autoplay>()) {
            printAutoplaySummary(*autoplay);
            if (!autoplay->problem().empty()) {
                problems.push_back(autoplay->problem());
            }
        }
        // A run whose progress did not reach the disk (a full disk, a folder it cannot write)
        // failed, whatever else went well.
        if (!session.store().flush()) {
            problems.push_back(session.store().path().string() +
                               ": the saved progress could not be written (the cause is above); "
                               "this run's progress is not saved");
        }
        bool written = true;
        if (!options.reportFile.empty()) {
            nlohmann::json report = session.report();
            // Filled in after the flush above, so a failed save also appears in the report.
            report["problems"] = problems;
            framing->report(report["framing"]);
            // writeText stands on the left of the && so that it runs even when an earlier write
            // failed; the recording below relies on the same order.
            written = writeText(options.reportFile, report.dump(2) + "\n") && written;
        }
        if (!options.recordFile.empty()) {
            written = writeText(options.recordFile, recorder.text()) && written;
        }
        for (const auto& problem : problems) {
            std::fprintf(stderr, "wakeline: %s\n", problem.c_str());
        }
        // Success needs all three: no problems, every requested file written and a window result
        // of 0.
        return problems.empty() && written && windowResult == 0 ? 0 : 1;
    } catch (const ContentError& error) {
        // Bad content exits with 1, while the handler below gives 2 for errors such as an unknown
        // scene name.
        std::fprintf(stderr, "wakeline: %s\n", error.what());
        return 1;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "wakeline: %s\n", error.what());
        return 2;
    } catch (const std::bad_alloc&) {
        // Every outside input is bounded (engine/core/input_limits.h); this is the last guard.
        std::fputs("wakeline: out of memory\n", stderr);
        return 1;
    }
}

}  // namespace wakeline
