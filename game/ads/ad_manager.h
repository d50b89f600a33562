#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "platform/ad_network_request.h"
#include "platform/ad_network_types.h"

namespace wakeline {

class AdNetwork;
class BannerView;
class InterstitialAd;
class RewardedAd;

// The one owner of the game's advertisements for the whole run: a bottom banner, an
// interstitial and a rewarded ad from the ad network. It keeps an interstitial and a rewarded ad
// loaded, shows them on request, turns an earned rewarded ad into the game's reward (coins paid
// out by GameHandler, the unlock reward by RewardHandler) and shows the scene's loading overlay
// while a rewarded ad the player asked for is not ready.
//
// The first manager created becomes `Instance` and survives scene loads; a later one removes its
// own object and does nothing else. The network's events arrive on the main thread; rewards
// reach other behaviours only through flags that per-frame updates consume (AddReward here,
// Doubled and Bonus in GameHandler). The manager reads and writes no saved key.
class ADManager final : public Behaviour {
  public:
    static inline Handle<ADManager> Instance;

    // Advertising identifiers; configuration, not secrets (the scenes may set others).
    std::string AndroidID = "ca-app-pub-3940256099942544~3347511713";
    std::string IphoneID = "ca-app-pub-3940256099942544~3347511713";
    std::string InterstitialAndroidID = "ca-app-pub-3940256099942544/1033173712";
    std::string InterstitialIphoneID = "ca-app-pub-3940256099942544/4411468910";
    std::string RewardedAndroidID = "ca-app-pub-3940256099942544/5224354917";
    std::string RewardedIphoneID = "ca-app-pub-3940256099942544/1712485313";
    std::string BannerAndroidID = "ca-app-pub-3940256099942544/6300978111";
    std::string BannerIOSID = "ca-app-pub-3940256099942544/2934735716";
    // A banner has finished loading and has not been destroyed since.
    bool isBannerAdLoaded = false;
    // The loading overlay (a panel with a text widget among its children); each scene's
    // ADHandler points it at that scene's overlay.
    Handle<GameObject> ADLoading;
    // Which reward the rewarded ad being shown pays; raised by the button, cleared when a
    // rewarded ad closes.
    bool Coin250 = false;
    bool Double2X = false;
    bool AddBonusReward = false;
    // An earned unlock reward waiting for the next frame.
    bool AddReward = false;

    // The fixed coin bonus (the action is named for 250, it pays 150).
    static constexpr int bonusCoins = 150;
    static constexpr const char* waitText = "WAIT FOR RESPONSE !";
    static constexpr const char* retryText = "TRY AGAIN AFTER FEW SECOUNDS !";
    static constexpr const char* unexpectedPlatform = "unexpected_platform";

    static void reflect(TypeBuilder<ADManager>& type);

    // Identifiers for the running platform; "unexpected_platform" on any but Android and iOS.
    std::string SearchAppID() const;
    std::string SearchInterstitialID() const;
    std::string SearchRewarededID() const;
    std::string SearchbannerID() const;

    // A request with nothing added.
    AdRequest CreateAdRequest() const;
    void RequestInterstitial();
    void CreateAndLoadRewardedAd();
    void RequestBanner();

    void ShowBanner();
    void DestroyBannerAd();
    void ShowInterstitial();
    // Shows the rewarded ad, or loads one; raises no reward flag, so it pays nothing.
    void ShowRewarded();

    // Rewarded actions: raise the action's flag, then show the ad, or start a load and put up
    // the overlay with "WAIT FOR RESPONSE !". The flag stays raised either way.
    void COINS250();
    void DoubleCoins();
    void AddRewarded();

    // The network's events.
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const AdError& error);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const AdError& error);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const AdError& error);
    void HandleUserEarnedReward(const AdReward& reward);
    void HandleRewardedAdClosed();
    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const AdError& error);
    void HandleOnBannerAdOpened();
    void HandleOnBannerAdClosed();
    void HandleOnBannerAdLeavingApplication();

    // The current ads (empty until requested).
    const std::shared_ptr<BannerView>& currentBannerView() const { return bannerView; }
    const std::shared_ptr<InterstitialAd>& currentInterstitial() const { return interstitial; }
    const std::shared_ptr<RewardedAd>& currentRewardedAd() const { return rewardedAd; }
    // This manager found another registered one when created and is removing itself.
    bool isDuplicate() const { return duplicate_; }

    void reportState(nlohmann::json& out) const override;

  protected:
    void awake() override;
    void start() override;
    void update() override;

  private:
    // A handler for a network event that reaches this manager while it exists.
    template <class... Args>
    auto route(void (ADManager::*handler)(Args...));
    AdNetwork* network() const;
    std::string forPlatform(const std::string& android, const std::string& iOS) const;
    // The shared steps of the three rewarded actions.
    void requestRewardedAction(bool& flag);
    void showLoadingText(const char* text);
    // Hands an earned unlock reward to the reward screen.
    void giveUnlockReward();

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool duplicate_ = false;
};

}  // namespace wakeline
