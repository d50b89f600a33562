// Cold start of the program, a new process each repetition with a fresh save file: in a window,
// from starting the process to its exit after one presented frame (`wakeline --frames 1`, no
// screenshot and so no PNG encoding), which bounds the wait for the first picture from above;
// headless beside it, the same frame without a window, as the floor set by loading alone. Run
// under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 for the software renderer's figures; quote the median.
// WAKELINE_BENCH_PROGRAM names another build of the program to time (an earlier one, to compare).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop/desktop_window.h"

extern char** environ;

namespace wakeline::desktop {
namespace {

struct Finished {
    bool ran = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

double secondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs the program once with its output thrown away; ran is false when it could not start or
// did not exit with 0.
Finished runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    const char* other = std::getenv("WAKELINE_BENCH_PROGRAM");
    std::string program = other != nullptr && *other != '\0' ? other : WAKELINE_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Finished finished;
    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return finished;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        return finished;
    }
    finished.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    finished.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    finished.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return finished;
}

void coldStart(benchmark::State& state, bool window) {
    if (window && !DesktopWindow::isDisplayAvailable()) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    const std::filesystem::path saveFile =
        std::filesystem::temp_directory_path() /
        ("wakeline-bench-cold-start-" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> arguments{"--frames", "1", "--save-file", saveFile.string()};
    if (!window) {
        arguments.insert(arguments.begin(), "--headless");
    }
    double cpuSeconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(saveFile);
        std::filesystem::remove(saveFile.string() + ".previous");
        Finished run = runProgram(arguments);
        if (!run.ran) {
            state.SkipWithError("the program did not start or failed");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        cpuSeconds += run.cpuSeconds;
    }
    std::filesystem::remove(saveFile);
    std::filesystem::remove(saveFile.string() + ".previous");
    state.counters["cpu_ms"] =
        benchmark::Counter(1000 * cpuSeconds, benchmark::Counter::kAvgIterations);
}

void coldStartInWindow(benchmark::State& state) {
    coldStart(state, true);
}
void coldStartHeadless(benchmark::State& state) {
    coldStart(state, false);
}

BENCHMARK(coldStartInWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(coldStartHeadless)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wakeline::desktop
