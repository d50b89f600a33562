#include <string>

#include "app/autoplay.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/free_ride.h"
#include "game/progress/character_skin.h"
#include "game/rider/animation_handler.h"
#include "game/rider/player_controller.h"
#include "game/rider/shark.h"
#include "platform/ad_network.h"
#include "tests/game/flow/game_fixture.h"

namespace wakeline::testing {
namespace {

// A new player's first evening, on the shipped scenes through their real widgets: three levels,
// every shop form, a skin bought with what was earned and worn on the next ride, the 150-coin
// ad, a free ride, and a level lost to a shark.
class JourneyTest : public WholeGameTest {
  protected:
    // Plays the script to its end; false (with the problem in the test's output) if it fails or
    // has not ended within maxFrames.
    bool perform(const std::string& script, long maxFrames = 600) {
        play(script);
        const bool ended = runUntil([&] { return player->isFinished(); }, maxFrames);
        runFrames(2);  // a click's release reaches the widget on the next frame
        EXPECT_EQ(firstProblem(), "") << script;
        return ended && firstProblem().empty();
    }
    // Levels played by the autoplay through the real controls; each must be completed.
    void playLevels(int count) {
        auto driver = std::make_unique<Autoplay>(session->context(), Autoplay::Mode::ride, count);
        Autoplay& autoplay = *driver;
        session->addDriver(std::move(driver));
        ASSERT_TRUE(runUntil([&] { return autoplay.isFinished(); }, 30L * 60 * count));
        ASSERT_EQ(autoplay.problem(), "");
        for (const LevelResult& level : autoplay.results()) {
            EXPECT_TRUE(level.completed) << "level " << level.levelNumber;
        }
    }
    // The menu of a freshly loaded level, its opening animation played out (the buttons grow into
    // place, as a player sees them before tapping one).
    bool waitForMenu(int levelCount) {
        const bool shown = runUntil([&] {
            return GameHandler::Instance && game().LevelCount == levelCount &&
                   isShowing("Canvas/MainPanel");
        });
        runFrames(15);
        return shown;
    }
    std::string sceneName() { return runtime().scenes().activeScene()->name(); }
    AdNetwork& network() { return *runtime().service<AdNetwork>(); }
    bool waitForAdToClose() {
        return runUntil([&] { return network().showingAd() == nullptr; }, 30 * 30);
    }
    // The rider model the ride rig shows: the index of its one active character.
    int shownSkin() {
        int shown = -1;
        for (std::size_t index = 0; index < ski().Characters.size(); ++index) {
            if (ski().Characters[index] && ski().Characters[index]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two rider models at once";
                shown = static_cast<int>(index);
            }
        }
        return shown;
    }
    // Speeds the ad network's full-screen ads up (the real network's pacing, shorter).
    void quickAds() {
        AdNetworkSettings ads = network().settings();
        ads.rewardedSeconds = 2;
        ads.interstitialSeconds = 2;
        network().setSettings(ads);
    }
};

TEST_F(JourneyTest, ANewPlayersFirstEvening) {
    start();
    quickAds();

    // Three levels; the third unlocks the first livery.
    playLevels(3);
    EXPECT_EQ(saved("LevelCount"), 3);
    ASSERT_TRUE(runUntil([&] { return saved("CharacterGun1") == 1; }, 90)) << "after the slider";
    EXPECT_EQ(saved("CharacterGun1"), 1);
    EXPECT_EQ(saved("SelectedGunIndex"), 1);
    ASSERT_TRUE(perform("wait click #GameHandler.Action\n"));
    ASSERT_TRUE(waitForMenu(3));
    const int earned = saved("TotalCoins");
    EXPECT_GT(earned, 0);

    // The tabbed shop, opened on the livery tab, switched to the skins, and left.
    ASSERT_TRUE(perform("wait click #Characters.OpenGunSelection\n"));
    ASSERT_TRUE(runUntil([&] { return !isShowing("Canvas/MainPanel"); }, 30));
    EXPECT_TRUE(isShowing("Shops/Shop/PropPanel/ScrollView/GunContent"));
    EXPECT_FALSE(isShowing("Shops/Shop/PropPanel/BuyButton")) << "liveries are not for sale";
    ASSERT_TRUE(perform("after 0.5 click #Characters.SwitchToSkin\n"));
    runFrames(2);
    EXPECT_TRUE(isShowing("Shops/Shop/PropPanel/ScrollView/SkinContent"));
    ASSERT_TRUE(perform("after 0.5 click #Characters.BackButton\n"));
    ASSERT_TRUE(runUntil([&] { return !isShowing("Shops/Shop/PropPanel"); }, 30));
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));
    // ... and opened on the skin tab.
    ASSERT_TRUE(
        perform("wait click #Characters.OpenSkinSelection\n"
                "after 0.5 click #Characters.BackButton\n"));
    ASSERT_TRUE(runUntil([&] { return !isShowing("Shops/Shop/PropPanel"); }, 30));
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));

    // The livery panel: the unlocked livery and the first one, each worn at once.
    ASSERT_TRUE(
        perform("wait click #CharacterSKI.OpenSKISelection\n"
                "after 0.5 click Shops/SplitShop/SkiPanel/ScrollView/LiveryGrid/Item0\n"));
    EXPECT_EQ(saved("SelectedGunIndex"), 0);
    ASSERT_TRUE(
        perform("after 0.2 click Shops/SplitShop/SkiPanel/ScrollView/LiveryGrid/Item1\n"
                "after 0.5 click #CharacterSKI.BackButton\n"));
    EXPECT_EQ(saved("SelectedGunIndex"), 1);
    ASSERT_TRUE(runUntil([&] { return !isShowing("Shops/SplitShop/SkiPanel"); }, 30));
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));

    // The 150-coin ad, watched to its end, pays once.
    const int beforeAd = saved("TotalCoins");
    ASSERT_TRUE(perform("wait click #ADHandler.COINS250\n"));
    ASSERT_NE(network().showingAd(), nullptr);
    ASSERT_TRUE(waitForAdToClose());
    // One coin image every 0.1 s flies to the counter, each crediting a coin.
    ASSERT_TRUE(runUntil([&] { return saved("TotalCoins") == beforeAd + 150; }, 20 * 30));
    runFrames(60);
    EXPECT_EQ(saved("TotalCoins"), beforeAd + 150);

    // The skin panel: skin 2 bought with what was earned, worn at once.
    const int price = runtime().findObjectOfType<CharacterSKIN>()->SkinPrize;
    ASSERT_GE(beforeAd + 150, price);
    ASSERT_TRUE(
        perform("wait click #CharacterSKIN.OpenSKINSelection\n"
                "after 0.5 click Shops/SplitShop/SkinPanel/ScrollView/SkinGrid/Item2\n"
                "wait click #CharacterSKIN.Purchase\n"));
    runFrames(2);
    EXPECT_TRUE(isShowing("Shops/SplitShop/SkinPanel/CongratulationPanel"));
    EXPECT_EQ(saved("CharacterSkin2"), 1);
    EXPECT_EQ(saved("SelectedSkinIndex"), 2);
    EXPECT_EQ(saved("TotalCoins"), beforeAd + 150 - price);
    EXPECT_EQ(shownSkin(), 2);
    ASSERT_TRUE(
        perform("wait click Shops/SplitShop/SkinPanel/CongratulationPanel/OkButton\n"
                "after 0.5 click #CharacterSKIN.BackButton\n"));
    ASSERT_TRUE(runUntil([&] { return !isShowing("Shops/SplitShop/SkinPanel"); }, 30));
    EXPECT_TRUE(isShowing("Canvas/MainPanel"));

    // The next ride shows that rider, on the jet ski in the chosen livery.
    playLevels(1);
    ASSERT_TRUE(
        perform("wait click #RewardHandler.Close\nafter 1 click #GameHandler.Action\n", 30 * 30));
    ASSERT_TRUE(waitForMenu(4));
    EXPECT_EQ(shownSkin(), 2);
    const AnimationHandler& rider = *AnimationHandler::Instance;
    ASSERT_TRUE(rider.WaterJetSkiL && rider.WaterJetSkiL->material());
    EXPECT_EQ(rider.WaterJetSkiL->material()->mainTexture(), rider.GetJetTextures.at(1));

    // The free ride, entered from the menu, ridden with the stick and a jump, and left.
    ASSERT_TRUE(perform("wait click Canvas/MainPanel/FreeRideButton\n"));
    ASSERT_TRUE(runUntil([&] { return sceneName() == "FreeRide" && FreeRide::Instance; }, 300));
    ASSERT_TRUE(
        perform("wait press SwipeRide/Controls/Steering\nafter 1 release "
                "SwipeRide/Controls/Steering\nafter 0.5 swipe up\n"));
    ASSERT_TRUE(runUntil([&] { return FreeRide::Instance->Ended; }, 40 * 30));
    ASSERT_TRUE(
        perform("wait click Hud/" +
                std::string(FreeRide::Instance->Rider->IsFall ? "FallPanel" : "FinishPanel") +
                "/MenuButton\n"));
    ASSERT_TRUE(waitForMenu(4));
    EXPECT_EQ(sceneName(), "Game");

    // A level lost to a shark: ridden straight on, the rider meets the shark waiting on the line.
    EXPECT_GE(game().LevelCount, 2);
    play("wait click Canvas/MainPanel/PlayButton\nwait hold #GameHandler.OnMove 8\n");
    ASSERT_TRUE(runUntil([&] { return game().GameOver; }, 30 * 30)) << firstProblem();
    runFrames(5);
    int attackers = 0;
    for (const auto& object : runtime().scenes().activeScene()->objects()) {
        const Shark* shark = object->getComponent<Shark>();
        if (shark && shark->IsAttack &&
            object->transform().localPosition().y == Shark::diveHeight) {
            ++attackers;
        }
    }
    EXPECT_EQ(attackers, 1) << "one shark caught the rider and dived away";
    EXPECT_TRUE(AnimationHandler::Instance == nullptr || AnimationHandler::Instance->IsFall);
    // The failure brings an interstitial up between the rides.
    ASSERT_TRUE(runUntil([&] { return network().showingAd() != nullptr; }, 60));
    ASSERT_TRUE(waitForAdToClose());
    ASSERT_TRUE(runUntil([&] { return player->isFinished(); }, 10 * 30)) << "the finger lifts";
    ASSERT_TRUE(perform("wait click #GameHandler.Action\n"));
    ASSERT_TRUE(waitForMenu(4)) << "a failed level is played again";
    EXPECT_EQ(shownSkin(), 2) << "the bought skin is kept";
}

}  // namespace
}  // namespace wakeline::testing
