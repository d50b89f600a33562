#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "platform/ad_network_ads.h"
#include "platform/ad_network_request.h"
#include "platform/ad_network_types.h"

namespace wakeline {

class Runtime;

// How the local network behaves. Every chance is drawn from the runtime's generator, and only
// when it lies strictly between 0 and 1, so a network set to certain outcomes leaves the game's
// random sequence alone and a seeded run repeats exactly.
struct AdNetworkSettings {
    DevicePlatform device = compiledDevicePlatform();
    // Share of loads that find an ad.
    float fillRate = 1;
    // Share of loads that fail on the way to the network; drawn before the fill.
    float networkErrorRate = 0;
    // Share of shows of a loaded full-screen ad that fail because the ad has expired.
    float expiryRate = 0;
    // Real seconds (the time scale does not hold the network up) from a load to its answer.
    double loadDelaySeconds = 1;
    double initializationSeconds = 0.5;
    // An interstitial closes itself after this long on the screen.
    double interstitialSeconds = 5;
    // A rewarded ad must stay on the screen this long to earn its reward.
    double rewardedSeconds = 5;
    AdReward reward{"coins", 1};
    // Requests naming this id among their test devices are always filled.
    std::string deviceId = "local-device";
};

enum class AdLoadOutcome { filled, noFill, networkError };

// One thing that happened, for tests and the runner's report: the game's calls ("load", "show",
// "hide", "destroy") and the events raised ("loaded", "failedToLoad noFill", "opening",
// "failedToShow notReady", "earnedReward", "closed", "leavingApplication").
struct AdNetworkRecord {
    int frame = 0;
    AdFormat format = AdFormat::banner;
    std::string adUnitId;
    std::string what;
};

// The advertising network of this game, served locally: banner, interstitial and rewarded ads
// with the kits' calls and events. An "ad" is an interface panel built at run time from the
// engine's widgets in the persistent scene, drawn over the game: a full-screen panel with a close
// button and a countdown for interstitials and rewarded ads, a strip at the screen's edge for
// banners. Loads answer after a delay and can fail (no fill, network error); fill rate, delay and
// failures are settings, and tests can script the next answer.
//
// Everything happens on the main thread: answers, countdowns and every event are raised in the
// frame stage after timed sequences (afterUpdate), in the order they came due. Events caused by a
// handler come in the next frame. One full-screen ad is on the screen at a time.
//
// The game's sound is held while a full-screen ad is on the screen and goes on after it, as real
// ad networks mute the app under their ads. On iOS, with the pause-on-background option on, the
// game stands still (time scale 0) while a full-screen ad is on the screen, as the application is
// in the background then.
class AdNetwork final : public EngineSystem {
  public:
    std::string_view name() const override { return "AdNetwork"; }
    FrameStage stage() const override { return FrameStage::services; }
    explicit AdNetwork(Runtime& runtime);
    ~AdNetwork() override;

    const AdNetworkSettings& settings() const { return settings_; }
    void setSettings(const AdNetworkSettings& settings) { settings_ = settings; }
    DevicePlatform devicePlatform() const { return settings_.device; }

    // Starts the network; onComplete is called once it is ready. Loads made before that are served
    // all the same.
    void initialize(std::function<void(const AdInitializationStatus&)> onComplete);
    bool isInitialized() const { return initialized_; }
    void setIosAppPauseOnBackground(bool pause) { iosAppPauseOnBackground_ = pause; }
    bool iosAppPauseOnBackground() const { return iosAppPauseOnBackground_; }

    std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size,
                                                 AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(std::string adUnitId);
    std::shared_ptr<RewardedAd> createRewardedAd(std::string adUnitId);

    // The next load of this format answers so, whatever the rates say (queued in order).
    void scriptNextLoad(AdFormat format, AdLoadOutcome outcome);

    // The full-screen ad on the screen, or null.
    Ad* showingAd() const;
    // The close button of the full-screen ad: it closes, a rewarded ad without its reward.
    void closeShowingAd();
    // The player taps the ad itself: a banner opens the advertiser's page (opening, leaving the
    // application, closed when the player is back); a full-screen ad leaves the application.
    void tapAd(Ad& ad);

    // Banners on the screen now.
    int visibleBannerCount() const;
    std::size_t pendingLoadCount() const { return loads_.size(); }
    const std::vector<AdNetworkRecord>& records() const { return records_; }

    void afterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;
    std::string reportName() const override { return "ads"; }
    void report(nlohmann::json& section) const override;

  private:
    friend class Ad;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;

    struct PendingLoad {
        std::shared_ptr<Ad> ad;
        double due = 0;
        std::optional<AdError> failure;  // none: filled
    };
    struct PendingEvent {
        std::shared_ptr<Ad> ad;  // null for the initialisation callback
        std::string what;
        std::function<void()> raise;
    };
    struct Showing {
        std::shared_ptr<Ad> ad;
        double shownAt = 0;
        double seconds = 0;
        int lastCountdown = -1;
    };

    double now() const;
    bool chance(float rate);
    AdLoadOutcome decideLoad(AdFormat format, const AdRequest& request);
    void record(const Ad* ad, std::string what);
    void queue(std::shared_ptr<Ad> ad, std::string what, std::function<void()> raise);

    void beginLoad(Ad& ad, const AdRequest& request);
    void answerLoad(const PendingLoad& load);
    void showBanner(BannerView& banner);
    void hideBanner(BannerView& banner);
    void showFullScreen(Ad& ad);
    void destroyAd(Ad& ad);
    void placeScreen(Ad& ad);
    void removeScreen(Ad& ad);
    void finishShowing(bool earned);
    // Ends what showing a full-screen ad held: the sound, and on iOS the game's time.
    void resumeGame();
    void holdSound(bool held);
    void updateCountdown();
    void deliverEvents();

    Runtime& runtime_;
    AdNetworkSettings settings_;
    bool initialized_ = false;
    bool iosAppPauseOnBackground_ = false;
    double initializationDue_ = -1;
    std::function<void(const AdInitializationStatus&)> onInitialized_;
    std::vector<std::deque<AdLoadOutcome>> scripted_{3};
    std::vector<PendingLoad> loads_;  // in request order
    std::vector<PendingEvent> events_;
    std::unique_ptr<Showing> showing_;
    float pausedTimeScale_ = 1;
    bool pausedGame_ = false;
    // Banners on the screen; held here too, as a banner the game has dropped stays up.
    std::vector<std::shared_ptr<BannerView>> bannersOnScreen_;
    std::vector<AdNetworkRecord> records_;
};

}  // namespace wakeline
