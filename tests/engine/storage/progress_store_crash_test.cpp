#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/storage/progress_store.h"
#include "tests/engine/storage/temporary_folder.h"

namespace wakeline {
namespace {

constexpr int writerFailed = -1;

void reportToParent(int pipeEnd, int value) {
    ssize_t written = ::write(pipeEnd, &value, sizeof value);
    if (written != static_cast<ssize_t>(sizeof value)) {
        ::_exit(2);
    }
}

// Runs in the child until it is killed: raises "Counter" and then "Second" to the same value, and
// tells the parent each value once both setInt calls have returned.
[[noreturn]] void runWriter(const std::filesystem::path& file, int pipeEnd) {
    ProgressStore store(file);
    if (!store.problems().empty()) {
        reportToParent(pipeEnd, writerFailed);
        ::_exit(1);
    }
    for (int value = store.getInt("Counter") + 1;; ++value) {
        store.setInt("Counter", value);
        store.setInt("Second", value);
        if (store.hasUnsavedChanges()) {
            reportToParent(pipeEnd, writerFailed);
            ::_exit(1);
        }
        reportToParent(pipeEnd, value);
    }
}

// Every value the child reported, in order, up to its death.
std::vector<int> readReports(int pipeEnd) {
    std::vector<int> reports;
    int value = 0;
    while (::read(pipeEnd, &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        reports.push_back(value);
    }
    return reports;
}

// The kill lands at a random moment of a write (in the data, the fsync, between the two renames),
// as a crash or a player swiping the game away would. What setInt returned must survive, and a
// store must never find damage, only at most the one write in progress lost.
TEST(ProgressStoreCrashTest, KilledWriterNeverLosesAReturnedWriteOrLeavesDamage) {
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "progress.txt";
    std::mt19937 random(20240607u);
    std::uniform_int_distribution<int> killDelayMicroseconds(0, 4000);
    constexpr int killCount = 200;
    int counterOnDisk = 0;
    int restartsFromPreviousCopy = 0;

    for (int kill = 0; kill < killCount; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            runWriter(file, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);

        // Wait for the first returned write, so the kill falls among writes, not before them.
        int firstReport = 0;
        ASSERT_EQ(::read(pipeEnds[0], &firstReport, sizeof firstReport),
                  static_cast<ssize_t>(sizeof firstReport));
        ::usleep(static_cast<useconds_t>(killDelayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::vector<int> reports = readReports(pipeEnds[0]);
        ::close(pipeEnds[0]);
        reports.insert(reports.begin(), firstReport);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: it failed";
        ASSERT_NE(reports.back(), writerFailed) << "the writer met a problem";
        ASSERT_EQ(reports.front(), counterOnDisk + 1) << "the writer did not start from the disk";
        const int lastReturned = reports.back();

        if (!std::filesystem::exists(file)) {
            ++restartsFromPreviousCopy;
        }
        testing::internal::CaptureStderr();
        ProgressStore reopened(file);
        std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(reopened.problems().empty()) << printed;
        int counter = reopened.getInt("Counter");
        int second = reopened.getInt("Second");
        // The write after the last report may have landed, but no further one.
        ASSERT_GE(counter, lastReturned);
        ASSERT_LE(counter, lastReturned + 1);
        // Writes land in order: "Second" never runs ahead of "Counter" or lags by more than one.
        ASSERT_TRUE(second == counter || second == counter - 1)
            << "Counter " << counter << ", Second " << second;
        counterOnDisk = counter;
    }
    RecordProperty("restartsFromPreviousCopy", restartsFromPreviousCopy);
    RecordProperty("finalCounter", counterOnDisk);
}

}  // namespace
}  // namespace wakeline
