/*
 * Tests the ad manager: which identifiers it requests, when it loads and shows each format, and
 * how a watched ad becomes a reward. A rewarded action raises a flag first and then shows the ad
 * if one is loaded; otherwise it opens the waiting overlay and requests a new one. Earning the
 * reward turns the raised flags into requests to the game and lowers them, while closing early
 * only lowers them. One manager survives scene changes, so its ads and flags do too.
 */
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/button.h"
#include "tests/game/ads/ads_fixture.h"

namespace wakeline::testing {
namespace {

using ADManagerTest = AdsFixture;

TEST_F(ADManagerTest, IdentifierLookupFollowsThePlatform) {
    struct Case {
        DevicePlatform device;
        std::vector<std::string> expected;  // app, interstitial, rewarded, banner
    };
    const std::vector<Case> cases{
        {DevicePlatform::android,
         {"ca-app-pub-3940256099942544~3347511713", "ca-app-pub-3940256099942544/1033173712",
          "ca-app-pub-3940256099942544/5224354917", "ca-app-pub-3940256099942544/6300978111"}},
        {DevicePlatform::iOS,
         {"ca-app-pub-3940256099942544~3347511713", "ca-app-pub-3940256099942544/4411468910",
          "ca-app-pub-3940256099942544/1712485313", "ca-app-pub-3940256099942544/2934735716"}},
        {DevicePlatform::other,
         {"unexpected_platform", "unexpected_platform", "unexpected_platform",
          "unexpected_platform"}},
    };
    // The manager is placed in a scene by hand and no frame is run, because the lookups need only
    // the device setting.
    GameObject& host = runtime().scenes().loadEmpty("Test").createObject("ADManager");
    ADManager& made = host.addComponent<ADManager>();
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.device));
        AdNetworkSettings settings = network().settings();
        settings.device = test.device;
        // The same component is asked again after each change, so a lookup must read the device at
        // the time of the call and not remember an earlier answer.
        network().setSettings(settings);
        EXPECT_EQ((std::vector<std::string>{made.SearchAppID(), made.SearchInterstitialID(),
                                            made.SearchRewarededID(), made.SearchbannerID()}),
                  test.expected);
    }
}

TEST_F(ADManagerTest, IdentifiersSetInTheSceneAreTheOnesRequested) {
    // Only two fields are given, and the ads requested at the start must already carry them, so
    // scene values have to be applied before the manager makes its requests.
    write(contentRoot / "scenes" / "game.json", R"({"objects": [
      {"name": "ADManager", "components": [{"type": "ADManager", "fields": {
        "InterstitialAndroidID": "our-interstitial", "RewardedAndroidID": "our-rewarded"}}]}]})");
    startGame();
    EXPECT_EQ(manager().currentInterstitial()->adUnitId(), "our-interstitial");
    EXPECT_EQ(manager().currentRewardedAd()->adUnitId(), "our-rewarded");
}

TEST_F(ADManagerTest, BeforeItsFirstFrameItStartsTheNetworkAndLoadsAnInterstitialAndARewardedAd) {
    startGame();
    ADManager& made = manager();
    EXPECT_TRUE(network().iosAppPauseOnBackground());
    EXPECT_FALSE(runtime().screenSleepAllowed());
    // Living in the persistent scene is what lets the manager outlast a scene change.
    EXPECT_EQ(&made.gameObject().scene(), &runtime().scenes().persistentScene());
    // A lower bound, since a banner request may follow; the order of the first two is fixed.
    ASSERT_GE(network().records().size(), 2u);
    EXPECT_EQ(network().records()[0].format, AdFormat::interstitial);
    EXPECT_EQ(network().records()[1].format, AdFormat::rewarded);
    EXPECT_EQ(count(AdFormat::interstitial, "load"), 1);
    EXPECT_EQ(count(AdFormat::rewarded, "load"), 1);
    frames(30);
    EXPECT_TRUE(network().isInitialized());
    EXPECT_TRUE(made.currentInterstitial()->isLoaded());
    EXPECT_TRUE(made.currentRewardedAd()->isLoaded());
    // Starting up must not leave a reward flag raised, or the first ad watched would pay for an
    // action nobody took.
    EXPECT_FALSE(made.Coin250 || made.Double2X || made.AddBonusReward || made.AddReward);
}

TEST_F(ADManagerTest, Coins250PaysOutAFixedBonusOf150Coins) {
    startGame();
    frames(30);
    press("Canvas/CoinsButton");
    EXPECT_TRUE(manager().Coin250) << "raised first, shown at once";
    EXPECT_EQ(network().showingAd(), manager().currentRewardedAd().get());
    ASSERT_GE(framesUntil(AdFormat::rewarded, "earnedReward"), 0);
    // The action's name says 250, but the amount handed to the game is 150.
    EXPECT_EQ(game().ADDStack, 150);
    // The request has been made, but the payout has not started to add coins.
    EXPECT_EQ(game().StackAdded, 0);
    EXPECT_FALSE(manager().Coin250);
    // The stored total is checked only after the payout has run to its end.
    finishPayout();
    EXPECT_EQ(store->getInt("TotalCoins"), 150);
    EXPECT_TRUE(find("Canvas/ClaimButton")->activeSelf()) << "the bonus payout keeps it";
    EXPECT_FALSE(manager().AddReward);
}

TEST_F(ADManagerTest, DoubleCoinsAfterARideOf37CoinsPays74More) {
    store->setInt("TotalCoins", 37);
    startGame();
    // The last ride's coins are what the multiplier works on: 2 x 37 = 74, on top of the 37
    // already stored.
    game().LiveCount = 37;
    frames(30);
    // Taken after the first load, so that the difference counts only the loads this ad causes.
    const int loadsBefore = count(AdFormat::rewarded, "load");
    press("Canvas/ClaimButton");
    ASSERT_GE(framesUntil(AdFormat::rewarded, "closed"), 0);
    EXPECT_EQ(game().ADDStack, 74);
    EXPECT_EQ(count(AdFormat::rewarded, "load") - loadsBefore, 2)
        << "one load on the reward, one on the close";
    EXPECT_FALSE(manager().Double2X);
    finishPayout();
    EXPECT_EQ(store->getInt("TotalCoins"), 37 + 74);
    EXPECT_FALSE(find("Canvas/ClaimButton")->activeSelf()) << "the multiplier payout hides it";
}

TEST_F(ADManagerTest, ARewardedActionWithoutAnAdShowsTheOverlayUntilTheNextLoadAnswers) {
    // Has to come before startGame, because the manager requests its first rewarded ad during the
    // start.
    network().scriptNextLoad(AdFormat::rewarded, AdLoadOutcome::noFill);
    startGame();
    frames(30);
    EXPECT_FALSE(manager().currentRewardedAd()->isLoaded());
    GameObject& overlay = *find("ADHandler/ADLoading");
    EXPECT_FALSE(overlay.activeSelf());

    press("Canvas/ClaimButton");
    EXPECT_TRUE(manager().Double2X) << "the flag stays raised";
    EXPECT_TRUE(overlay.activeInHierarchy());
    EXPECT_EQ(overlayText().text, "WAIT FOR RESPONSE !");
    // The load at the start and the one this press asked for.
    EXPECT_EQ(count(AdFormat::rewarded, "load"), 2);
    ASSERT_GE(framesUntil(AdFormat::rewarded, "loaded"), 0);
    // The answer changes the text but neither shows the ad nor closes the overlay; the raised flag
    // keeps the action waiting for the next press.
    EXPECT_EQ(overlayText().text, "TRY AGAIN AFTER FEW SECOUNDS !");
    EXPECT_EQ(network().showingAd(), nullptr) << "the player presses again";
    EXPECT_TRUE(manager().Double2X);
}

TEST_F(ADManagerTest, FlagsLeftRaisedAreAllGrantedInTheirOrderByTheNextAdWatched) {
    network().scriptNextLoad(AdFormat::rewarded, AdLoadOutcome::noFill);
    startGame();
    game().LiveCount = 12;
    frames(30);
    // No ad is loaded, so this only raises Double2X and starts a load.
    press("Canvas/ClaimButton");
    ASSERT_GE(framesUntil(AdFormat::rewarded, "loaded"), 0);
    find("ADHandler/ADLoading")->setActive(false);
    // Runs the button's bindings directly, which raises Coin250 beside the flag that is still up
    // and shows the loaded ad.
    invokeAll(find("Canvas/CoinsButton")->getComponent<Button>()->onClick, engine.registry);
    ASSERT_NE(network().showingAd(), nullptr);
    ASSERT_GE(framesUntil(AdFormat::rewarded, "earnedReward"), 0);
    // The reward came after this frame's updates: GameHandler takes both requests next frame.
    EXPECT_EQ(game().ADDStack, 24) << "the doubled amount overwrites the bonus";
    EXPECT_TRUE(game().Bonus);
    EXPECT_TRUE(game().Doubled);
    EXPECT_FALSE(manager().Coin250);
    EXPECT_FALSE(manager().Double2X);
}

TEST_F(ADManagerTest, TheOverlayKeepsItsTextWhenDismissedBeforeTheLoadAnswers) {
    network().scriptNextLoad(AdFormat::rewarded, AdLoadOutcome::noFill);
    startGame();
    frames(30);
    press("Canvas/GiftButton");
    EXPECT_TRUE(manager().AddBonusReward);
    press("ADHandler/ADLoading/Box/CloseButton");
    EXPECT_FALSE(find("ADHandler/ADLoading")->activeSelf());
    ASSERT_GE(framesUntil(AdFormat::rewarded, "loaded"), 0);
    // The load has answered, but a closed overlay is left as it was, so it does not get the text
    // that invites another try.
    EXPECT_EQ(overlayText().text, "WAIT FOR RESPONSE !");
}

TEST_F(ADManagerTest, ARewardedAdClosedBeforeItsEndPaysNothingAndClearsEveryFlag) {
    startGame();
    game().LiveCount = 9;
    frames(30);
    press("Canvas/ClaimButton");
    // The other two flags are raised by hand beside the press's Double2X, to see that closing
    // clears each of them.
    manager().Coin250 = true;
    manager().AddBonusReward = true;
    // Long enough for the ad to be on screen, but short of its reward.
    frames(5);
    press("RewardedAdScreen/CloseButton");
    EXPECT_FALSE(manager().Coin250 || manager().Double2X || manager().AddBonusReward);
    EXPECT_EQ(count(AdFormat::rewarded, "earnedReward"), 0);
    // Leaves plenty of time for a late payout; had one come, the doubled ride of 9 would have put
    // 18 in ADDStack.
    frames(120);
    EXPECT_FALSE(game().Bonus || game().Doubled);
    EXPECT_EQ(game().ADDStack, 0);
    EXPECT_EQ(store->getInt("TotalCoins"), 0);
    EXPECT_TRUE(manager().currentRewardedAd()->isLoaded()) << "the next one is loaded at close";
}

TEST_F(ADManagerTest, ShowRewardedRaisesNoFlagSoItsAdPaysNothing) {
    startGame();
    game().LiveCount = 5;
    frames(30);
    // Called on the manager itself, not through the handler, whose action of the same name raises
    // AddBonusReward.
    manager().ShowRewarded();
    // The load that follows the close finds nothing.
    network().scriptNextLoad(AdFormat::rewarded, AdLoadOutcome::noFill);
    ASSERT_GE(framesUntil(AdFormat::rewarded, "closed"), 0);
    // The network does report a reward; without a raised flag the manager has nothing to turn it
    // into.
    EXPECT_EQ(count(AdFormat::rewarded, "earnedReward"), 1);
    EXPECT_EQ(game().ADDStack, 0);
    EXPECT_FALSE(game().Bonus || game().Doubled || manager().AddReward);

    frames(30);
    const int loads = count(AdFormat::rewarded, "load");
    manager().ShowRewarded();
    // The count rises inside the call, before another frame, so the request is made at once. With
    // no flag raised, no action is waiting, and the overlay stays hidden.
    EXPECT_EQ(count(AdFormat::rewarded, "load"), loads + 1) << "not loaded: a new load";
    EXPECT_FALSE(find("ADHandler/ADLoading")->activeSelf()) << "and no overlay";
}

TEST_F(ADManagerTest, AnEarnedUnlockRewardIsHandedOverOnTheNextFrame) {
    startGame();
    frames(30);
    press("Canvas/GiftButton");
    ASSERT_GE(framesUntil(AdFormat::rewarded, "earnedReward"), 0);
    // The event raises AddReward and lowers AddBonusReward; the hand-over waits for the manager's
    // next frame, which then lowers AddReward in turn.
    EXPECT_TRUE(manager().AddReward) << "not inside the event";
    EXPECT_FALSE(manager().AddBonusReward);
    EXPECT_EQ(count(AdFormat::rewarded, "load"), 3)
        << "the first, one on the reward, one on the close";
    frames(1);
    EXPECT_FALSE(manager().AddReward);
    // The reward screen needs some frames of its own before the skin is stored and selected.
    frames(15);
    EXPECT_EQ(store->getInt("CharacterSkin3"), 1) << "the reward screen granted its gift";
    EXPECT_EQ(store->getInt("SelectedSkinIndex"), 3);
    EXPECT_FALSE(find("Giftbox")->activeSelf());
    EXPECT_TRUE(find("RewardUnlock")->activeSelf());
}

TEST_F(ADManagerTest, InterstitialCycle) {
    // Makes the load requested at the start fail, so the test begins without an interstitial.
    network().scriptNextLoad(AdFormat::interstitial, AdLoadOutcome::networkError);
    startGame();
    frames(30);
    manager().ShowInterstitial();
    EXPECT_EQ(network().showingAd(), nullptr) << "not loaded: not shown";
    frames(300);
    // The show without a loaded ad did not request one either, so it takes an explicit
    // RequestInterstitial to go on.
    EXPECT_EQ(count(AdFormat::interstitial, "load"), 1) << "a failed load is not retried";

    manager().RequestInterstitial();
    frames(30);
    // Keeps its own hold on this ad, so that it can still be asked whether it was destroyed after
    // the manager has gone on to the next.
    auto first = manager().currentInterstitial();
    ASSERT_TRUE(first->isLoaded());
    invokeAll(std::vector<OperationBinding>{OperationBinding{&handler(), "ShowInterstitial", {}}},
              engine.registry);
    EXPECT_EQ(network().showingAd(), first.get());
    ASSERT_GE(framesUntil(AdFormat::interstitial, "closed"), 0);
    EXPECT_NE(manager().currentInterstitial(), first) << "the next one is requested at once";
    EXPECT_TRUE(first->isDestroyed());
    // The failed first load, the explicit request and the one made on closing.
    EXPECT_EQ(count(AdFormat::interstitial, "load"), 3);
}

TEST_F(ADManagerTest, BannerCycle) {
    startGame();
    // Taken before any waiting, while the first banner is still loading; this is what makes the
    // next ShowBanner request another.
    auto first = manager().currentBannerView();
    ASSERT_NE(first, nullptr) << "the scene's ad actions asked for it";
    manager().ShowBanner();
    EXPECT_NE(manager().currentBannerView(), first) << "not loaded yet: a second request";
    EXPECT_EQ(count(AdFormat::banner, "load"), 2);
    frames(30);
    EXPECT_TRUE(manager().isBannerAdLoaded);
    // The manager keeps only the latest view, but the replaced one still loads and shows itself.
    EXPECT_EQ(network().visibleBannerCount(), 2) << "the first was never destroyed";

    manager().DestroyBannerAd();
    EXPECT_FALSE(manager().isBannerAdLoaded);
    EXPECT_TRUE(manager().currentBannerView()->isDestroyed());
    // Destroying reaches only the current view, so the replaced first banner stays visible.
    EXPECT_EQ(network().visibleBannerCount(), 1);
    manager().ShowBanner();
    // With the loaded flag lowered, showing means requesting again, the third load.
    EXPECT_EQ(count(AdFormat::banner, "load"), 3);
    frames(30);
    // Taken after the load has answered, so the difference below is the effect of the one call.
    const int shows = count(AdFormat::banner, "show");
    manager().ShowBanner();
    EXPECT_EQ(count(AdFormat::banner, "show"), shows + 1) << "loaded: shown, not requested";
    EXPECT_EQ(count(AdFormat::banner, "load"), 3);

    network().scriptNextLoad(AdFormat::banner, AdLoadOutcome::noFill);
    manager().RequestBanner();
    frames(30);
    // A failed request leaves the flag down even though an earlier banner had loaded, so the flag
    // speaks for the latest request.
    EXPECT_FALSE(manager().isBannerAdLoaded);
}

TEST_F(ADManagerTest, DestroyingABannerNeverRequestedDoesNothing) {
    GameObject& host = runtime().scenes().loadEmpty("Test").createObject("ADManager");
    ADManager& made = host.addComponent<ADManager>();
    // Raised by hand with no banner view behind it; that it is still up afterwards shows that the
    // call returned without touching anything.
    made.isBannerAdLoaded = true;
    made.DestroyBannerAd();
    EXPECT_TRUE(made.isBannerAdLoaded);
    EXPECT_TRUE(network().records().empty());
}

TEST_F(ADManagerTest, ASecondSceneKeepsTheFirstManagerAndItsOwnRemovesItself) {
    startGame();
    ADManager* first = &manager();
    // The records so far, so that the Shop's own requests can be told from the start's.
    const std::size_t requests = network().records().size();
    switchTo("Shop");
    // The first manager must win: if the Shop's took its place, the loaded ads and raised flags
    // would be lost with it.
    EXPECT_EQ(ADManager::Instance.get(), first);
    EXPECT_EQ(runtime().scenes().activeScene()->findByPath("ADManager"), nullptr)
        << "the Shop's own manager is gone";
    EXPECT_EQ(runtime().findObjectOfType<ADManager>(), first);
    // The Shop's manager removes itself before requesting ads, so each count stays at the first
    // manager's single load.
    EXPECT_EQ(count(AdFormat::interstitial, "load"), 1);
    EXPECT_EQ(count(AdFormat::rewarded, "load"), 1);
    // The first banner was given no extra frames to load, so the Shop's handler has to request
    // one, which adds a record.
    EXPECT_GT(network().records().size(), requests) << "only the Shop's banner request";
}

}  // namespace
}  // namespace wakeline::testing
