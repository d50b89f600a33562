/*
 * Tests the scene's ad handler, the component that buttons call and that passes each action on to
 * the ad manager. A scene start connects the handler to the manager, gives the manager this
 * scene's overlay and brings up the banner. The tests then run actions and look at the manager's
 * flags and at the network's records of loads and shows. Loads answer some frames after the
 * request, which is why frames are run between a request and a check.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/reflect/component_registry.h"
#include "engine/storage/progress_store.h"
#include "tests/game/ads/ads_fixture.h"

namespace wakeline::testing {
namespace {

using ADHandlerTest = AdsFixture;

TEST_F(ADHandlerTest, AtItsSceneStartItConnectsTheManagerAndPutsTheBannerUp) {
    startGame();
    EXPECT_EQ(handler().ADHandlers.get(), &manager());
    EXPECT_EQ(manager().ADLoading.get(), find("ADHandler/ADLoading"));
    EXPECT_EQ(count(AdFormat::banner, "load"), 1);
    frames(30);
    EXPECT_TRUE(manager().isBannerAdLoaded);
    EXPECT_EQ(network().visibleBannerCount(), 1) << "a loaded banner shows itself";
}

TEST_F(ADHandlerTest, ASecondScenesHandlerFindsTheSameManagerAndHandsItsOwnOverlay) {
    startGame();
    ADManager* first = &manager();
    frames(30);
    switchTo("Shop");
    // The handler is the Shop's new one, while the manager lives on from the first scene.
    EXPECT_EQ(handler().ADHandlers.get(), first);
    GameObject* overlay = find("ADHandler/ADLoading");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(first->ADLoading.get(), overlay);
    EXPECT_EQ(count(AdFormat::banner, "show"), 1) << "the loaded banner is shown, not requested";
    EXPECT_EQ(count(AdFormat::banner, "load"), 1);

    // Replaces the loaded rewarded ad by one that finds nothing, so that the next action has to
    // open the overlay.
    network().scriptNextLoad(AdFormat::rewarded, AdLoadOutcome::noFill);
    first->CreateAndLoadRewardedAd();
    frames(30);
    handler().COINS250();
    EXPECT_TRUE(overlay->activeSelf()) << "the Shop's overlay answers now";
    EXPECT_EQ(overlayText().text, "WAIT FOR RESPONSE !");
}

TEST_F(ADHandlerTest, Double3xAfterARideOfTenCoinsGrantsTwentyMore) {
    startGame();
    game().StartGame = true;
    for (int coin = 0; coin < 10; ++coin) {
        game().UpdateScore();
    }
    ASSERT_EQ(game().LiveCount, 10);
    frames(30);
    press("Canvas/ClaimButton");
    ASSERT_GE(framesUntil(AdFormat::rewarded, "earnedReward"), 0);
    finishPayout();
    // The ride's ten coins are in the total already, and the payout adds 2 x 10, which makes 30.
    EXPECT_EQ(store->getInt("TotalCoins"), 30);
    EXPECT_EQ(game().StackAdded, 20);
}

// The cases share one game and build on each other: DestroyBanner must come before ShowBanner,
// which then has to request the second banner load instead of showing the first.
TEST_F(ADHandlerTest, EveryActionGoesToTheManager) {
    struct Case {
        const char* operation;
        std::function<bool()> happened;
    };
    const std::vector<Case> cases{
        {"ShowInterstitial",
         [this] { return network().showingAd() == manager().currentInterstitial().get(); }},
        {"ShowRewarded",
         [this] {
             // Called through the handler, this action also raises the bonus flag.
             return manager().AddBonusReward &&
                    network().showingAd() == manager().currentRewardedAd().get();
         }},
        {"COINS250", [this] { return manager().Coin250; }},
        {"DOUBLE3X", [this] { return manager().Double2X; }},
        {"DestroyBanner",
         [this] {
             return !manager().isBannerAdLoaded && manager().currentBannerView()->isDestroyed();
         }},
        {"ShowBanner", [this] { return count(AdFormat::banner, "load") == 2; }},
    };
    startGame();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.operation);
        // Gives the ads time to load again after the previous case used one up.
        frames(30);
        std::string error;
        ASSERT_TRUE(engine.registry.call(handler(), test.operation, {}, &error)) << error;
        // Checked before the ad is closed, because closing clears the reward flags.
        EXPECT_TRUE(test.happened());
        network().closeShowingAd();
        frames(1);
    }
}

TEST_F(ADHandlerTest, WithNoManagerAtAllItsActionsDoNothing) {
    // Replaces the Shop by a scene that holds nothing but the handler, so no manager is ever
    // created.
    write(contentRoot / "scenes" / "shop.json",
          R"({"objects": [{"template": "templates/ads/ad_handler.json"}]})");
    ASSERT_TRUE(runtime().scenes().loadNow(1));
    frames(1);
    for (const char* operation : {"ShowInterstitial", "ShowRewarded", "COINS250", "DOUBLE3X",
                                  "ShowBanner", "DestroyBanner"}) {
        // The call itself succeeds, since the operation exists; it just has no manager to pass the
        // action to.
        EXPECT_TRUE(engine.registry.call(handler(), operation, {}));
    }
    frames(30);
    EXPECT_FALSE(handler().ADHandlers);
    EXPECT_TRUE(network().records().empty());
    EXPECT_FALSE(find("ADHandler/ADLoading")->activeSelf());
}

}  // namespace
}  // namespace wakeline::testing
