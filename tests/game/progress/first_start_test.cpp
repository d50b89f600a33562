#include <string>

#include "engine/core/runtime.h"
#include "game/progress/reward_handler.h"
#include "platform/ad_network.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// A fresh save that reaches the first free gift (after level number 3) without ever opening a
// shop: the gift is drawn from the skins the player does not have, and the starting skin is
// owned from the first start, so no seed hands it out.
TEST_F(WholeGameTest, TheFirstFreeGiftIsNeverTheStartingSkinWhateverTheSeed) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        session.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SessionSettings settings;
        settings.contentRoot = contentRoot();
        settings.saveFile = folder / "progress.txt";
        settings.savedValues = {{"LevelCount", 3}};
        settings.scene = "Game";
        settings.seed = seed;
        session = std::make_unique<GameSession>(settings);
        AdNetworkSettings ads = runtime().service<AdNetwork>()->settings();
        ads.rewardedSeconds = 1;
        runtime().service<AdNetwork>()->setSettings(ads);

        play("at 0.1 click Canvas/MainPanel/PlayButton\n");
        ASSERT_TRUE(runUntil([&] { return game().StartGame; }, 90)) << firstProblem();
        EXPECT_EQ(saved("CharacterSkin0"), 1);
        EXPECT_EQ(saved("CharacterGun0"), 1);
        EXPECT_EQ(RewardHandler::Instance->SkinID, (std::vector<int>{1, 2, 3, 4, 5}));
        game().LevelComplete();
        play("wait click Canvas/FreeRewards/Giftbox/ClaimButton\n");
        ASSERT_TRUE(
            runUntil([&] { return RewardHandler::Instance->RewardUnlock->activeSelf(); }, 600))
            << firstProblem();
        EXPECT_EQ(saved("SelectedSkinIndex"), RewardHandler::Instance->RewardID);
        EXPECT_NE(RewardHandler::Instance->RewardID, 0);
        EXPECT_EQ(saved("CharacterSkin" + std::to_string(saved("SelectedSkinIndex"))), 1);
        EXPECT_EQ(saved("CharacterSkin0"), 1);
        EXPECT_EQ(firstProblem(), "");
    }
}

}  // namespace
}  // namespace wakeline::testing
