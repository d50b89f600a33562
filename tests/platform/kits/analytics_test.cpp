/*
 * These tests check that Analytics keeps its events in memory and also appends them to a file, one
 * JSON object a line, when it has somewhere to write. The place comes either from setFile or from
 * the folder of the registered ProgressStore. The fixture gives each test a folder of its own, and
 * the written file is parsed again to compare it with what was sent. Trouble with the file shows
 * up in problems() and leaves the events in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/input_limits.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"
#include "platform/analytics.h"

namespace wakeline {
namespace {

class AnalyticsTest : public ::testing::Test {
  protected:
    // The process id and the test's name keep simultaneous runs and different tests apart. This is
    // only a path: where a test calls setFile on a fresh folder, Analytics has to create it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("wakeline-analytics-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Runtime runtime;
    Analytics& analytics = runtime.addSystem(std::make_unique<Analytics>(runtime));

    // remove_all accepts a folder that does not exist, as in the test that writes nothing.
    ~AnalyticsTest() override { std::filesystem::remove_all(folder); }

    // parse throws on an incomplete line, so an event cut in half fails the test. A file that
    // cannot be opened gives an empty list.
    std::vector<nlohmann::json> lines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> result;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            result.push_back(nlohmann::json::parse(line));
        }
        return result;
    }
};

TEST_F(AnalyticsTest, EventsGoBesideTheSavedProgressAsJsonLinesAndIntoTheReport) {
    ProgressStore store(folder / "progress.txt");
    // The store is registered after Analytics was built, so Analytics cannot settle on its file in
    // its constructor.
    runtime.setService(&store);
    analytics.levelStarted(1, 0);
    analytics.levelComplete(1, 0);
    analytics.levelFailed(2, 7);

    EXPECT_EQ(analytics.file(), folder / "analytics.jsonl");
    const auto written = lines(folder / "analytics.jsonl");
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(written.size(), 3u);
    const char* names[] = {"levelStarted", "levelComplete", "levelFailed"};
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(written[index]["event"], names[index]);
    }
    EXPECT_EQ(written[2]["level"], 2);
    EXPECT_EQ(written[2]["score"], 7);

    nlohmann::json section;
    analytics.report(section);
    EXPECT_EQ(analytics.reportName(), "analytics");
    ASSERT_EQ(section["events"].size(), 3u);
    // The report holds events in the same form as the lines of the file.
    EXPECT_EQ(section["events"][0], written[0]);
}

TEST_F(AnalyticsTest, LinesAreAppendedAcrossSessions) {
    analytics.setFile(folder / "events.jsonl");
    analytics.levelStarted(1, 0);
    // A second object on the same file plays the next session. Both are still alive when the file
    // is read, so lines must reach it without waiting for a destructor.
    Analytics second(runtime);
    second.setFile(folder / "events.jsonl");
    second.levelStarted(2, 0);
    const auto written = lines(folder / "events.jsonl");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1]["level"], 2);
}

// Years of play must not fill the phone: the file starts afresh past its limit, keeping one
// older file, and no event is cut in half.
TEST_F(AnalyticsTest, TheFileStaysWithinTwiceItsLimitAndKeepsWholeLines) {
    const std::filesystem::path file = folder / "events.jsonl";
    const std::filesystem::path older = folder / "events.jsonl.1";
    analytics.setFile(file);
    int sent = 0;
    // The order of the conditions matters: file_size throws if the older file is missing, and the
    // costly parsing in lines() starts only once that file has content. The loop ends when the new
    // file holds at least ten events.
    while (!std::filesystem::exists(older) || std::filesystem::file_size(older) == 0 ||
           lines(file).size() < 10) {
        analytics.levelComplete(++sent, 0);
        ASSERT_LT(sent, 100'000) << "the file never started afresh";
    }
    for (int more = 0; more < 8000; ++more) {
        analytics.levelComplete(++sent, 0);
    }
    EXPECT_LE(std::filesystem::file_size(file), inputLimits::analyticsFileBytes);
    EXPECT_LE(std::filesystem::file_size(older), inputLimits::analyticsFileBytes);
    const auto newest = lines(file);
    const auto before = lines(older);
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back()["level"], sent);
    // Levels are numbered 1, 2, 3 and so on as they are sent, so consecutive numbers across the
    // two files prove that no event was lost or written twice at the change.
    EXPECT_EQ(before.back()["level"].get<int>() + 1, newest.front()["level"].get<int>())
        << "the older file ends where the new one starts";
    // The limit concerns the files; the list in memory still holds every event sent.
    EXPECT_EQ(analytics.events().size(), static_cast<std::size_t>(sent));
    EXPECT_TRUE(analytics.problems().empty());
}

TEST_F(AnalyticsTest, WithNowhereToWriteEventsStayInMemory) {
    analytics.levelStarted(3, 0);
    EXPECT_TRUE(analytics.file().empty());
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].level, 3);
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenIsReportedOnceAndEventsAreKept) {
    // Opening a folder for writing fails whatever rights the user has, so the test does not depend
    // on permissions.
    std::filesystem::create_directories(folder / "taken.jsonl");  // a folder in the file's place
    analytics.setFile(folder / "taken.jsonl");
    ::testing::internal::CaptureStderr();
    analytics.levelStarted(1, 0);
    analytics.levelFailed(1, 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // Two events met the same trouble, but it is noted once.
    EXPECT_EQ(analytics.problems().size(), 1u);
    EXPECT_NE(errors.find("taken.jsonl"), std::string::npos) << errors;
    EXPECT_EQ(analytics.events().size(), 2u);
}

}  // namespace
}  // namespace wakeline
