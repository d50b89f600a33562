/*
 * Requests ads from the AdNetwork service, listens to their events and turns an earned reward into
 * values on GameHandler or a call to RewardScreen. A rewarded action raises a flag, then shows the
 * ad or loads one; HandleUserEarnedReward pays the raised flags, and HandleRewardedAdClosed clears
 * them and loads the next ad. The unlock reward takes one more step, through AddReward, which
 * update consumes. awake decides which manager is registered before start requests anything, and a
 * duplicate leaves start and update at once.
 */
#include "game/ads/ad_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/math/saturating.h"
#include "engine/ui/text.h"
#include "game/common/reward_screen.h"
#include "game/flow/game_handler.h"
#include "platform/ad_network.h"

namespace wakeline {

// The strings are the names by which data outside the code reaches these members, as in a widget
// target "#Class.Operation", so changing one breaks whatever refers to it.
void ADManager::reflect(TypeBuilder<ADManager>& type) {
    type.field("AndroidID", &ADManager::AndroidID)
        .field("IphoneID", &ADManager::IphoneID)
        .field("InterstitialAndroidID", &ADManager::InterstitialAndroidID)
        .field("InterstitialIphoneID", &ADManager::InterstitialIphoneID)
        .field("RewardedAndroidID", &ADManager::RewardedAndroidID)
        .field("RewardedIphoneID", &ADManager::RewardedIphoneID)
        .field("BannerAndroidID", &ADManager::BannerAndroidID)
        .field("BannerIOSID", &ADManager::BannerIOSID)
        .field("isBannerAdLoaded", &ADManager::isBannerAdLoaded)
        .field("ADLoading", &ADManager::ADLoading)
        .field("Coin250", &ADManager::Coin250)
        .field("Double2X", &ADManager::Double2X)
        .field("AddBonusReward", &ADManager::AddBonusReward)
        .field("AddReward", &ADManager::AddReward)
        .operation("RequestInterstitial", &ADManager::RequestInterstitial)
        .operation("CreateAndLoadRewardedAd", &ADManager::CreateAndLoadRewardedAd)
        .operation("RequestBanner", &ADManager::RequestBanner)
        .operation("ShowBanner", &ADManager::ShowBanner)
        .operation("DestroyBannerAd", &ADManager::DestroyBannerAd)
        .operation("ShowInterstitial", &ADManager::ShowInterstitial)
        .operation("ShowRewarded", &ADManager::ShowRewarded)
        .operation("COINS250", &ADManager::COINS250)
        .operation("DoubleCoins", &ADManager::DoubleCoins)
        .operation("AddRewarded", &ADManager::AddRewarded);
}

// Wraps a handler in a callable that holds a Handle instead of a raw pointer, because a shared ad
// object may outlive the manager. The handle is resolved at each event, and a null result drops
// the event. Args is deduced from the handler, so one helper serves events with and without an
// argument.
template <class... Args>
auto ADManager::route(void (ADManager::*handler)(Args...)) {
    return [self = Handle<ADManager>(this), handler](Args... args) {
        if (ADManager* manager = self.get()) {
            (manager->*handler)(args...);
        }
    };
}

// May return null, so every caller tests the result.
AdNetwork* ADManager::network() const {
    return runtime().service<AdNetwork>();
}

void ADManager::awake() {
    if (Instance && Instance.get() != this) {
        // The object stays alive until the end of the frame, so start and update can still run on
        // it; this flag stops them. Returning here also keeps Instance on the first manager.
        duplicate_ = true;
        runtime().destroy(gameObject());
        return;
    }
    Instance = this;
}

void ADManager::start() {
    if (duplicate_) {
        return;
    }
    // Initialization comes before the first requests. Its status callback is empty, so nothing
    // here waits for the outcome.
    if (AdNetwork* ads = network()) {
        ads->initialize([](const AdInitializationStatus&) {});
        ads->setIosAppPauseOnBackground(true);
    }
    // An ad requested before start ran is kept; requesting again would destroy that interstitial
    // or replace that rewarded ad.
    if (!interstitial) {
        RequestInterstitial();
    }
    if (!rewardedAd) {
        CreateAndLoadRewardedAd();
    }
    runtime().setScreenSleepAllowed(false);
    runtime().dontDestroyOnLoad(gameObject());
}

void ADManager::update() {
    if (duplicate_) {
        return;
    }
    // Raised by HandleUserEarnedReward, so the reward screen is called from the frame update and
    // not from inside the ad's event. The flag drops after one call, so a reward is handed over
    // once.
    if (AddReward) {
        giveUnlockReward();
        AddReward = false;
    }
}

// The network service names the platform when there is one; otherwise the compiled platform
// decides. On Android, for example, SearchInterstitialID gets InterstitialAndroidID, while
// DevicePlatform::other leaves the switch and gets unexpectedPlatform.
std::string ADManager::forPlatform(const std::string& android, const std::string& iOS) const {
    const AdNetwork* ads = network();
    switch (ads != nullptr ? ads->devicePlatform() : compiledDevicePlatform()) {
        case DevicePlatform::android:
            return android;
        case DevicePlatform::iOS:
            return iOS;
        case DevicePlatform::other:
            break;
    }
    return unexpectedPlatform;
}

std::string ADManager::SearchAppID() const {
    return forPlatform(AndroidID, IphoneID);
}

std::string ADManager::SearchInterstitialID() const {
    return forPlatform(InterstitialAndroidID, InterstitialIphoneID);
}

std::string ADManager::SearchRewarededID() const {
    return forPlatform(RewardedAndroidID, RewardedIphoneID);
}

std::string ADManager::SearchbannerID() const {
    return forPlatform(BannerAndroidID, BannerIOSID);
}

AdRequest ADManager::CreateAdRequest() const {
    return AdRequestBuilder().build();
}

void ADManager::RequestInterstitial() {
    AdNetwork* ads = network();
    if (ads == nullptr) {
        return;
    }
    const std::string unit = SearchInterstitialID();
    if (interstitial) {
        interstitial->destroy();
    }
    interstitial = ads->createInterstitial(unit);
    interstitial->onAdLoaded.subscribe(route(&ADManager::HandleInterstitialLoaded));
    interstitial->onAdFailedToLoad.subscribe(route(&ADManager::HandleInterstitialFailedToLoad));
    interstitial->onAdOpening.subscribe(route(&ADManager::HandleInterstitialOpened));
    interstitial->onAdClosed.subscribe(route(&ADManager::HandleInterstitialClosed));
    interstitial->onAdLeavingApplication.subscribe(
        route(&ADManager::HandleInterstitialLeftApplication));
    // Loading starts only after the handlers are attached, so no event of this load can be missed.
    // The other two request methods keep the same order.
    interstitial->loadAd(CreateAdRequest());
}

// Also runs from inside a rewarded ad's own events, so rewardedAd may already point to the next ad
// while the one on screen has yet to close.
void ADManager::CreateAndLoadRewardedAd() {
    AdNetwork* ads = network();
    if (ads == nullptr) {
        return;
    }
    const std::string unit = SearchRewarededID();
    // The previous ad is dropped, not destroyed: a showing still open raises its reward and close
    // to the same handlers.
    rewardedAd = ads->createRewardedAd(unit);
    rewardedAd->onAdLoaded.subscribe(route(&ADManager::HandleRewardedAdLoaded));
    rewardedAd->onAdFailedToLoad.subscribe(route(&ADManager::HandleRewardedAdFailedToLoad));
    rewardedAd->onAdOpening.subscribe(route(&ADManager::HandleRewardedAdOpening));
    rewardedAd->onAdFailedToShow.subscribe(route(&ADManager::HandleRewardedAdFailedToShow));
    rewardedAd->onUserEarnedReward.subscribe(route(&ADManager::HandleUserEarnedReward));
    rewardedAd->onAdClosed.subscribe(route(&ADManager::HandleRewardedAdClosed));
    rewardedAd->loadAd(CreateAdRequest());
}

void ADManager::RequestBanner() {
    AdNetwork* ads = network();
    if (ads == nullptr) {
        return;
    }
    const std::string unit = SearchbannerID();
    // A previous banner view is not destroyed; it stays on the screen if it loads.
    bannerView = ads->createBannerView(unit, AdSize::banner(), AdPosition::bottom);
    bannerView->onAdLoaded.subscribe(route(&ADManager::HandleOnBannerAdLoaded));
    bannerView->onAdFailedToLoad.subscribe(route(&ADManager::HandleOnBannerAdFailedToLoad));
    bannerView->onAdOpening.subscribe(route(&ADManager::HandleOnBannerAdOpened));
    bannerView->onAdClosed.subscribe(route(&ADManager::HandleOnBannerAdClosed));
    bannerView->onAdLeavingApplication.subscribe(
        route(&ADManager::HandleOnBannerAdLeavingApplication));
    bannerView->loadAd(CreateAdRequest());
}

void ADManager::ShowBanner() {
    // The flag is a reflected field that can be set without any banner existing, so the pointer is
    // tested as well.
    if (isBannerAdLoaded && bannerView) {
        bannerView->show();
    } else {
        RequestBanner();
    }
}

void ADManager::DestroyBannerAd() {
    if (bannerView) {
        bannerView->destroy();
        // bannerView still points to the destroyed view; clearing the flag is what makes the next
        // ShowBanner request a new one.
        isBannerAdLoaded = false;
    }
}

void ADManager::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
    }
}

void ADManager::ShowRewarded() {
    if (rewardedAd && rewardedAd->isLoaded()) {
        rewardedAd->show();
    } else {
        CreateAndLoadRewardedAd();
    }
}

void ADManager::COINS250() {
    requestRewardedAction(Coin250);
}

void ADManager::DoubleCoins() {
    requestRewardedAction(Double2X);
}

void ADManager::AddRewarded() {
    requestRewardedAction(AddBonusReward);
}

// The flag is passed by reference so that the three actions share these steps. It is raised before
// show, because HandleUserEarnedReward looks at the flags to know what to pay.
void ADManager::requestRewardedAction(bool& flag) {
    flag = true;
    if (rewardedAd && rewardedAd->isLoaded()) {
        rewardedAd->show();
        return;
    }
    // The new ad does not open by itself when it is ready: HandleRewardedAdLoaded only changes the
    // overlay's text, and the player has to ask again.
    CreateAndLoadRewardedAd();
    if (ADLoading) {
        ADLoading->setActive(true);
        showLoadingText(waitText);
    }
}

// Dereferences ADLoading without a test, so callers must check the handle first. An overlay
// without a Text widget is left as it is.
void ADManager::showLoadingText(const char* text) {
    if (Text* line = ADLoading->getComponentInChildren<Text>()) {
        line->text = text;
    }
}

void ADManager::HandleInterstitialLoaded() {}

void ADManager::HandleInterstitialFailedToLoad(const AdError&) {}

void ADManager::HandleInterstitialOpened() {}

void ADManager::HandleInterstitialClosed() {
    RequestInterstitial();
}

void ADManager::HandleInterstitialLeftApplication() {}

void ADManager::HandleRewardedAdLoaded() {
    // Rewarded ads also load in the background, so the text changes only while the overlay is on
    // screen.
    if (ADLoading && ADLoading->activeInHierarchy()) {
        showLoadingText(retryText);
    }
}

void ADManager::HandleRewardedAdFailedToLoad(const AdError&) {}

void ADManager::HandleRewardedAdOpening() {}

void ADManager::HandleRewardedAdFailedToShow(const AdError&) {}

void ADManager::HandleUserEarnedReward(const AdReward&) {
    // Every raised flag pays, in this order; with both coin rewards the doubled amount wins
    // ADDStack and both payouts are requested.
    GameHandler* game = GameHandler::Instance.get();
    if (Coin250) {
        if (game != nullptr) {
            game->ADDStack = bonusCoins;
            game->StackAdded = 0;
            game->Bonus = true;
        }
        Coin250 = false;
    }
    // With LiveCount at 40, ADDStack becomes 80. If Coin250 was raised too, the 150 written above
    // is replaced by 80, with Bonus and Doubled both set. The flag is cleared even without a
    // GameHandler, so it cannot pay again on a later event.
    if (Double2X) {
        Double2X = false;
        if (game != nullptr) {
            game->ADDStack = multiplySaturating(game->LiveCount, 2);
            game->StackAdded = 0;
            game->Doubled = true;
        }
        CreateAndLoadRewardedAd();
    }
    if (AddBonusReward) {
        AddBonusReward = false;
        AddReward = true;
        CreateAndLoadRewardedAd();
    }
}

// Clearing the flags keeps an ad closed without a reward from paying through the next one: after
// an unearned COINS250, a later DoubleCoins pays only the doubled amount. AddReward is left alone,
// since it is already earned and waits for update.
void ADManager::HandleRewardedAdClosed() {
    Coin250 = false;
    Double2X = false;
    AddBonusReward = false;
    CreateAndLoadRewardedAd();
}

void ADManager::HandleOnBannerAdLoaded() {
    isBannerAdLoaded = true;
}

// With the flag down, the next ShowBanner requests a new banner.
void ADManager::HandleOnBannerAdFailedToLoad(const AdError&) {
    isBannerAdLoaded = false;
}

void ADManager::HandleOnBannerAdOpened() {}

void ADManager::HandleOnBannerAdClosed() {}

void ADManager::HandleOnBannerAdLeavingApplication() {}

void ADManager::giveUnlockReward() {
    // A scene without the reward screen (the shop) has no one to hand the gift to.
    if (RewardScreen* rewards = RewardScreen::Current.get()) {
        rewards->GiveRewards();
    }
}

// The pointers are tested first, so the state can be reported before any ad is requested. An ad
// still loading reports false, just like a missing one.
void ADManager::reportState(nlohmann::json& out) const {
    out["duplicate"] = duplicate_;
    out["bannerView"] = bannerView ? bannerView->adUnitId() : "";
    out["interstitialLoaded"] = interstitial && interstitial->isLoaded();
    out["rewardedAdLoaded"] = rewardedAd && rewardedAd->isLoaded();
}

}  // namespace wakeline
