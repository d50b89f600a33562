#include <gtest/gtest.h>

#include <filesystem>

#include "app/autoplay.h"
#include "app/game_session.h"
#include "game/flow/game_handler.h"
#include "game/rider/animation_handler.h"

namespace wakeline {
namespace {

class AutoplayTest : public ::testing::Test {
  protected:
    std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("wakeline-autoplay-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ~AutoplayTest() override { std::filesystem::remove_all(scratch); }

    SessionSettings game() const {
        SessionSettings settings;
        settings.contentRoot = findContentRoot();
        settings.saveFile = scratch / "progress.txt";
        return settings;
    }
    static Autoplay& play(GameSession& session, Autoplay::Mode mode, int levels) {
        auto autoplay = std::make_unique<Autoplay>(session.context(), mode, levels);
        Autoplay& result = *autoplay;
        session.addDriver(std::move(autoplay));
        return result;
    }
};

// The whole first pass of eight layouts and the first level after the wrap, through the real
// controls, from a fresh saved progress.
TEST_F(AutoplayTest, RidesEveryLevelAndTheWrapToTheEnd) {
    GameSession session(game());
    Autoplay& autoplay = play(session, Autoplay::Mode::ride, 9);
    ASSERT_TRUE(session.runUntil([&] { return session.driversFinished(); }, 30 * 60 * 20));
    ASSERT_EQ(autoplay.problem(), "");
    ASSERT_EQ(autoplay.results().size(), 9u);
    for (std::size_t level = 0; level < 8; ++level) {
        EXPECT_TRUE(autoplay.results()[level].completed) << "level " << level + 1;
        EXPECT_EQ(autoplay.results()[level].levelIndex, static_cast<int>(level));
        EXPECT_EQ(autoplay.results()[level].levelNumber, static_cast<int>(level) + 1);
    }
    // After the last layout the cycle wraps to layout 2, counted on as level 9.
    EXPECT_TRUE(autoplay.results()[8].completed);
    EXPECT_EQ(autoplay.results()[8].levelIndex, 2);
    EXPECT_EQ(autoplay.results()[8].levelNumber, 9);
    EXPECT_EQ(session.store().getInt("ReplayCount"), 1);
    EXPECT_EQ(session.store().getInt("TotalCoins"), autoplay.results().back().coins);
}

// Crash mode steers into the first obstacle: the level fails through a real contact, the rider
// falls off and nothing about the level's progress is saved.
TEST_F(AutoplayTest, CrashModeFailsTheLevelOnAnObstacle) {
    SessionSettings settings = game();
    settings.savedValues = {{"LevelCount", 1}};
    GameSession session(settings);
    Autoplay& autoplay = play(session, Autoplay::Mode::crash, 1);
    ASSERT_TRUE(session.runUntil([&] { return session.driversFinished(); }, 30 * 60 * 3));
    ASSERT_EQ(autoplay.results().size(), 1u);
    EXPECT_FALSE(autoplay.results()[0].completed);
    ASSERT_NE(GameHandler::Instance.get(), nullptr);
    EXPECT_TRUE(GameHandler::Instance->GameOver);
    ASSERT_NE(AnimationHandler::Instance.get(), nullptr);
    EXPECT_TRUE(AnimationHandler::Instance->IsFall);
    EXPECT_EQ(session.store().getInt("LevelCount"), 1);
}

}  // namespace
}  // namespace wakeline
