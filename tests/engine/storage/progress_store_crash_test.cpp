#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "engine/storage/progress_store.h"
#include "tests/engine/storage/temporary_folder.h"

namespace wakeline {
namespace {

using SaveTiming = ProgressStore::SaveTiming;

long long monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// What the writer tells the parent after each step: the value both keys now hold in memory,
// whether a flush has returned for it, and when (CLOCK_MONOTONIC, shared by both processes).
struct Report {
    int value = 0;
    int isFlushed = 0;
    long long nanoseconds = 0;
};
constexpr int writerFailed = -1;

void reportToParent(int pipeEnd, Report report) {
    ssize_t written = ::write(pipeEnd, &report, sizeof report);
    if (written != static_cast<ssize_t>(sizeof report)) {
        ::_exit(2);
    }
}

// Runs in the child until it is killed: raises "Counter" and then "Second" to the same value,
// flushing every eighth value. onEachWrite writes at full speed; inBackground writes about one
// value per frame-like pause, as the game does.
[[noreturn]] void runWriter(const std::filesystem::path& file, SaveTiming timing, int pipeEnd) {
    ProgressStore store(file, timing);
    if (!store.problems().empty()) {
        reportToParent(pipeEnd, {writerFailed, 0, 0});
        ::_exit(1);
    }
    for (int value = store.getInt("Counter") + 1;; ++value) {
        store.setInt("Counter", value);
        store.setInt("Second", value);
        const bool flushes = timing == SaveTiming::onEachWrite || value % 8 == 0;
        if (flushes && !store.flush()) {
            reportToParent(pipeEnd, {writerFailed, 0, 0});
            ::_exit(1);
        }
        reportToParent(pipeEnd, {value, flushes ? 1 : 0, monotonicNanoseconds()});
        if (timing == SaveTiming::inBackground) {
            ::usleep(500);
        }
    }
}

// Every report the child made, in order, up to its death.
std::vector<Report> readReports(int pipeEnd) {
    std::vector<Report> reports;
    Report report;
    while (::read(pipeEnd, &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
        reports.push_back(report);
    }
    return reports;
}

struct CrashCase {
    SaveTiming timing;
    int killCount;
    int longestKillDelayMicroseconds;
};

class ProgressStoreCrashTest : public ::testing::TestWithParam<CrashCase> {};

// The kill lands at a random moment of a write (in the data, the fsync, between the two renames),
// as a crash or a player swiping the game away would. What a flush returned must survive, and
// inBackground every value set more than backgroundSaveWindowMs before the kill; a store must
// never find damage. Values land in order and none that was never set appears.
TEST_P(ProgressStoreCrashTest, KilledWriterLosesNothingOutsideTheWindowAndNeverLeavesDamage) {
    const CrashCase crash = GetParam();
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "progress.txt";
    std::mt19937 random(20240607u);
    std::uniform_int_distribution<int> killDelayMicroseconds(0, crash.longestKillDelayMicroseconds);
    constexpr long long windowNanoseconds = ProgressStore::backgroundSaveWindowMs * 1'000'000LL;
    int counterOnDisk = 0;
    int lossesInsideTheWindow = 0;

    for (int kill = 0; kill < crash.killCount; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            runWriter(file, crash.timing, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);

        // Wait for the first report, so the kill falls among writes, not before them.
        Report first;
        ASSERT_EQ(::read(pipeEnds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        ::usleep(static_cast<useconds_t>(killDelayMicroseconds(random)));
        ::kill(child, SIGKILL);
        const long long killedAt = monotonicNanoseconds();
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::vector<Report> reports = readReports(pipeEnds[0]);
        ::close(pipeEnds[0]);
        reports.insert(reports.begin(), first);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: it failed";
        ASSERT_NE(reports.back().value, writerFailed) << "the writer met a problem";
        ASSERT_EQ(reports.front().value, counterOnDisk + 1)
            << "the writer did not start from the disk";

        int lastFlushed = counterOnDisk;
        int lastOutsideTheWindow = counterOnDisk;
        for (const Report& report : reports) {
            lastFlushed = report.isFlushed ? report.value : lastFlushed;
            if (report.nanoseconds <= killedAt - windowNanoseconds) {
                lastOutsideTheWindow = report.value;
            }
        }

        testing::internal::CaptureStderr();
        ProgressStore reopened(file);
        std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(reopened.problems().empty()) << printed;
        const int counter = reopened.getInt("Counter");
        const int second = reopened.getInt("Second");
        ASSERT_GE(counter, lastFlushed) << "a flushed value was lost";
        ASSERT_GE(counter, lastOutsideTheWindow)
            << "a value set " << ProgressStore::backgroundSaveWindowMs
            << " ms or more before the kill was lost";
        // The write after the last report may have landed, but no further one.
        ASSERT_LE(counter, reports.back().value + 1);
        // Writes land in order: "Second" never runs ahead of "Counter" or lags by more than one.
        ASSERT_TRUE(second == counter || second == counter - 1)
            << "Counter " << counter << ", Second " << second;
        lossesInsideTheWindow += reports.back().value - std::min(counter, reports.back().value);
        counterOnDisk = counter;
    }
    RecordProperty("finalCounter", counterOnDisk);
    RecordProperty("valuesLostInsideTheWindow", lossesInsideTheWindow);
}

INSTANTIATE_TEST_SUITE_P(Timings, ProgressStoreCrashTest,
                         ::testing::Values(CrashCase{SaveTiming::onEachWrite, 200, 4000},
                                           CrashCase{SaveTiming::inBackground, 60, 150'000}),
                         [](const ::testing::TestParamInfo<CrashCase>& param) {
                             return param.param.timing == SaveTiming::onEachWrite
                                        ? std::string("OnEachWrite")
                                        : std::string("InBackground");
                         });

}  // namespace
}  // namespace wakeline
