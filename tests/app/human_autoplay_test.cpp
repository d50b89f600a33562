#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/autoplay.h"
#include "app/game_session.h"

namespace wakeline {
namespace {

// Levels a person can meet: the human autoplay (only what is on screen, a reaction time late,
// the slider at a thumb's speed) finishes each layout in at least 9 of 10 seeds, each run from
// a fresh saved progress that starts at that layout.
class HumanAutoplayTest : public ::testing::TestWithParam<int> {
  protected:
    static constexpr int seeds = 10;
    static constexpr int wanted = 9;

    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("wakeline-human-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    ~HumanAutoplayTest() override { std::filesystem::remove_all(scratch); }

    LevelResult playOnce(int layout, std::uint64_t seed) const {
        std::filesystem::remove_all(scratch);
        SessionSettings settings;
        settings.contentRoot = findContentRoot();
        settings.saveFile = scratch / "progress.txt";
        settings.seed = seed;
        settings.savedValues = {{"LevelCount", layout}};
        GameSession session(settings);
        auto autoplay =
            std::make_unique<Autoplay>(session.context(), Autoplay::Mode::human, 1, seed);
        Autoplay& played = *autoplay;
        session.addDriver(std::move(autoplay));
        EXPECT_TRUE(session.runUntil([&] { return session.driversFinished(); }, 30 * 60 * 3));
        EXPECT_EQ(played.problem(), "");
        if (played.results().size() != 1) {
            ADD_FAILURE() << "layout " << layout << " seed " << seed << ": no result";
            return {};
        }
        return played.results().front();
    }
};

TEST_P(HumanAutoplayTest, FinishesTheLayoutInNineOfTenSeeds) {
    const int layout = GetParam();
    int completed = 0;
    std::string failures;
    for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
        LevelResult result = playOnce(layout, seed);
        EXPECT_EQ(result.levelIndex, layout);
        if (result.completed) {
            ++completed;
        } else {
            failures += ' ';
            failures += std::to_string(seed);
        }
    }
    EXPECT_GE(completed, wanted) << "layout " << layout << " failed with seeds" << failures;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, HumanAutoplayTest, ::testing::Range(0, 8),
                         [](const auto& layout) {
                             return "layout" + std::to_string(layout.param);
                         });

}  // namespace
}  // namespace wakeline
