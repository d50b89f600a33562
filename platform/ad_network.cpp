/*
 * Plays an ad network inside the running game: ads hand their calls to AdNetwork, which settles
 * outcomes, puts up panels and keeps each ad's state. A load or a showing waits in loads_ or
 * showing_ until afterUpdate finds it due. Results are not raised on the spot but put in events_,
 * which afterUpdate delivers as its last step, so the game's handlers do not run in the middle of
 * a state change. Each queued event holds its ad by shared_ptr, which keeps the raw pointer
 * captured in its callback valid.
 */
#include "platform/ad_network.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"  // AudioSystem keeps a list of them
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"
#include "engine/core/scheduler.h"
#include "engine/ui/text.h"
#include "platform/ad_network_screen.h"

namespace wakeline {

namespace {

// The format's numeric value is the index into scripted_, which has three slots; operator[] does
// not check, so a value of 3 or more would reach past the end.
std::size_t slotOf(AdFormat format) {
    return static_cast<std::size_t>(format);
}

std::string failureName(const char* event, AdErrorCode code) {
    return std::string(event) + " " + adErrorCodeName(code);
}

AdError errorFor(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::noFill:
            return {code, "no ad to show for this request"};
        case AdErrorCode::networkError:
            return {code, "the network could not be reached"};
        case AdErrorCode::invalidRequest:
            return {code, "the request names no ad unit"};
        case AdErrorCode::notReady:
            return {code, "the ad is not loaded"};
        case AdErrorCode::alreadyShowing:
            return {code, "another full-screen ad is on the screen"};
        case AdErrorCode::expired:
            return {code, "the loaded ad has expired"};
    }
    return {code, ""};
}

}  // namespace

AdNetwork::AdNetwork(Runtime& runtime) : runtime_(runtime) {}

AdNetwork::~AdNetwork() = default;

double AdNetwork::now() const {
    // Unscaled time runs on while showFullScreen has the time scale at 0; on the scaled clock the
    // countdown would stand still and the ad would not end by itself.
    return runtime_.time().unscaledTime;
}

bool AdNetwork::chance(float rate) {
    if (rate <= 0) {
        return false;
    }
    if (rate >= 1) {
        return true;
    }
    return runtime_.random().value01() < rate;
}

void AdNetwork::initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    onInitialized_ = std::move(onComplete);
    if (initialized_) {
        queue(nullptr, "initialized", [this] {
            if (onInitialized_) {
                onInitialized_(AdInitializationStatus{});
            }
        });
        return;
    }
    // -1 means not started. A second call before the network is ready keeps the first due time and
    // only replaces the callback, so the later callback alone is called.
    if (initializationDue_ < 0) {
        initializationDue_ = now() + settings_.initializationSeconds;
    }
}

std::shared_ptr<BannerView> AdNetwork::createBannerView(std::string adUnitId, AdSize size,
                                                        AdPosition position) {
    // make_shared could not call the private constructor, which AdNetwork reaches as a friend.
    // Loading and showing need the shared_ptr, as they call shared_from_this().
    return std::shared_ptr<BannerView>(new BannerView(*this, std::move(adUnitId), size, position));
}

std::shared_ptr<InterstitialAd> AdNetwork::createInterstitial(std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, std::move(adUnitId)));
}

std::shared_ptr<RewardedAd> AdNetwork::createRewardedAd(std::string adUnitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(*this, std::move(adUnitId)));
}

void AdNetwork::scriptNextLoad(AdFormat format, AdLoadOutcome outcome) {
    scripted_[slotOf(format)].push_back(outcome);
}

Ad* AdNetwork::showingAd() const {
    return showing_ ? showing_->ad.get() : nullptr;
}

// bannersOnScreen_ also keeps banners that hide() has switched off, so its size alone could count
// too many.
int AdNetwork::visibleBannerCount() const {
    return static_cast<int>(std::count_if(
        bannersOnScreen_.begin(), bannersOnScreen_.end(),
        [](const std::shared_ptr<BannerView>& banner) { return banner->isVisible(); }));
}

void AdNetwork::record(const Ad* ad, std::string what) {
    AdNetworkRecord entry;
    entry.frame = runtime_.time().frameCount;
    if (ad != nullptr) {
        entry.format = ad->format();
        entry.adUnitId = ad->adUnitId();
    }
    entry.what = std::move(what);
    records_.push_back(std::move(entry));
}

void AdNetwork::queue(std::shared_ptr<Ad> ad, std::string what, std::function<void()> raise) {
    events_.push_back(PendingEvent{std::move(ad), std::move(what), std::move(raise)});
}

// A scripted answer beats a test device, which beats the rates. The fill is drawn only when no
// network error came up: with networkErrorRate 0.2 and fillRate 0.5, even draws give 20% errors,
// 0.8 times 0.5 or 40% filled, and 40% noFill.
AdLoadOutcome AdNetwork::decideLoad(AdFormat format, const AdRequest& request) {
    auto& script = scripted_[slotOf(format)];
    if (!script.empty()) {
        const AdLoadOutcome outcome = script.front();
        script.pop_front();
        return outcome;
    }
    if (std::find(request.testDevices.begin(), request.testDevices.end(), settings_.deviceId) !=
        request.testDevices.end()) {
        return AdLoadOutcome::filled;
    }
    if (chance(settings_.networkErrorRate)) {
        return AdLoadOutcome::networkError;
    }
    return chance(settings_.fillRate) ? AdLoadOutcome::filled : AdLoadOutcome::noFill;
}

// The outcome is settled here and only held back until load.due, so a scripted answer is used up
// by the request even if a newer load or destroy() drops it unanswered.
void AdNetwork::beginLoad(Ad& ad, const AdRequest& request) {
    if (ad.isDestroyed()) {
        return;
    }
    record(&ad, "load");
    // Keeps one pending load per ad: a repeated call drops the old one and starts the delay again.
    std::erase_if(loads_, [&ad](const PendingLoad& load) { return load.ad.get() == &ad; });
    PendingLoad load;
    load.ad = ad.shared_from_this();
    load.due = now() + settings_.loadDelaySeconds;
    // The state stays showing, so the ad on the screen runs on and ends as usual. Neither this
    // case nor the empty ad unit uses up a scripted answer or a random number.
    if (ad.state_ == Ad::State::showing) {
        load.failure = AdError{AdErrorCode::invalidRequest, "the ad is on the screen"};
    } else if (ad.adUnitId().empty()) {
        load.failure = errorFor(AdErrorCode::invalidRequest);
        ad.state_ = Ad::State::loading;
    } else {
        switch (decideLoad(ad.format(), request)) {
            case AdLoadOutcome::filled:
                break;
            case AdLoadOutcome::noFill:
                load.failure = errorFor(AdErrorCode::noFill);
                break;
            case AdLoadOutcome::networkError:
                load.failure = errorFor(AdErrorCode::networkError);
                break;
        }
        ad.state_ = Ad::State::loading;
    }
    loads_.push_back(std::move(load));
}

void AdNetwork::answerLoad(const PendingLoad& load) {
    Ad* ad = load.ad.get();
    if (load.failure) {
        // A load refused because the ad was on the screen never set loading, so its failure must
        // not overwrite showing, or shown if the ad has closed meanwhile.
        if (ad->state_ == Ad::State::loading) {
            ad->state_ = Ad::State::failed;
        }
        const AdError error = *load.failure;
        queue(load.ad, failureName("failedToLoad", error.code),
              [ad, error] { ad->onAdFailedToLoad.raise(error); });
        return;
    }
    ad->state_ = Ad::State::loaded;
    // loaded has to be set first, as showBanner returns early in any other state. The banner goes
    // up before its loaded event is raised.
    if (auto* banner = dynamic_cast<BannerView*>(ad); banner != nullptr && banner->wantsVisible_) {
        showBanner(*banner);
    }
    queue(load.ad, "loaded", [ad] { ad->onAdLoaded.raise(); });
}

void AdNetwork::showBanner(BannerView& banner) {
    // The wish is stored before the state check: show() on a banner still loading puts nothing up
    // now, but answerLoad reads wantsVisible_ and does it then.
    banner.wantsVisible_ = true;
    if (banner.state_ != Ad::State::loaded) {
        return;
    }
    if (!banner.screen_) {
        placeScreen(banner);
    }
    banner.screen_->setActive(true);
    auto self = std::static_pointer_cast<BannerView>(banner.shared_from_this());
    // A reloaded banner comes through here again; a second entry would make visibleBannerCount
    // count it twice.
    if (std::find(bannersOnScreen_.begin(), bannersOnScreen_.end(), self) ==
        bannersOnScreen_.end()) {
        bannersOnScreen_.push_back(std::move(self));
    }
}

void AdNetwork::hideBanner(BannerView& banner) {
    banner.wantsVisible_ = false;
    if (banner.screen_) {
        banner.screen_->setActive(false);
    }
}

void AdNetwork::placeScreen(Ad& ad) {
    Scene& scene = runtime_.scenes().persistentScene();
    if (ad.format() == AdFormat::banner) {
        ad.screen_ =
            &buildBannerPanel(scene, std::static_pointer_cast<BannerView>(ad.shared_from_this()));
    } else {
        ad.screen_ = &buildFullScreenAdPanel(scene, ad.shared_from_this());
    }
}

void AdNetwork::removeScreen(Ad& ad) {
    if (ad.screen_) {
        runtime_.destroy(*ad.screen_);
        ad.screen_.reset();
    }
    std::erase_if(bannersOnScreen_,
                  [&ad](const std::shared_ptr<BannerView>& banner) { return banner.get() == &ad; });
}

// Expiry is drawn last, so a show refused by the earlier checks uses no random number. An ad
// already on the screen is in state showing and is refused as notReady; alreadyShowing is for a
// second, loaded ad, which stays loaded for a later try.
void AdNetwork::showFullScreen(Ad& ad) {
    if (ad.isDestroyed()) {
        return;
    }
    record(&ad, "show");
    auto* rewarded = dynamic_cast<RewardedAd*>(&ad);
    auto refuse = [this, &ad, rewarded](AdErrorCode code) {
        if (rewarded != nullptr) {
            const AdError error = errorFor(code);
            queue(ad.shared_from_this(), failureName("failedToShow", code),
                  [rewarded, error] { rewarded->onAdFailedToShow.raise(error); });
        }
    };
    if (ad.state_ != Ad::State::loaded) {
        refuse(AdErrorCode::notReady);
        return;
    }
    if (showing_) {
        refuse(AdErrorCode::alreadyShowing);
        return;
    }
    if (chance(settings_.expiryRate)) {
        ad.state_ = Ad::State::shown;
        refuse(AdErrorCode::expired);
        return;
    }
    ad.state_ = Ad::State::showing;
    showing_ = std::make_unique<Showing>();
    showing_->ad = ad.shared_from_this();
    showing_->shownAt = now();
    showing_->seconds =
        rewarded != nullptr ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    // The panel has to exist before updateCountdown, which writes its first text into it.
    placeScreen(ad);
    updateCountdown();
    holdSound(true);
    if (settings_.device == DevicePlatform::iOS && iosAppPauseOnBackground_) {
        // The scale in force is saved before it is set to 0, and pausedGame_ tells resumeGame that
        // there is one to restore.
        pausedTimeScale_ = runtime_.timeScale();
        pausedGame_ = true;
        runtime_.setTimeScale(0);
    }
    Ad* opened = &ad;
    queue(showing_->ad, "opening", [opened] { opened->onAdOpening.raise(); });
}

// Shows whole seconds rounded up: 1.2 s into a 5 s ad, 3.8 are left and the line reads 4. Taking
// the tolerance off first keeps a remainder a hair above 4 from reading 5. showing_ must be set.
void AdNetwork::updateCountdown() {
    const double left = showing_->seconds - (now() - showing_->shownAt);
    const int seconds =
        std::max(0, static_cast<int>(std::ceil(left - Scheduler::toleranceSeconds)));
    if (seconds == showing_->lastCountdown) {
        return;
    }
    showing_->lastCountdown = seconds;
    if (!showing_->ad->screen_) {
        return;
    }
    if (auto* screen = showing_->ad->screen_->getComponent<AdScreen>()) {
        if (Text* line = screen->countdown()) {
            const bool rewarded = showing_->ad->format() == AdFormat::rewarded;
            line->text = (rewarded ? "REWARD IN " : "CLOSES IN ") + std::to_string(seconds) + " S";
        }
    }
}

// Called with true when the time is up and with false by the close button. showing_ is emptied
// first, so showingAd() is null from here on, while finished keeps the ad alive until its events
// are queued.
void AdNetwork::finishShowing(bool earned) {
    std::unique_ptr<Showing> finished = std::move(showing_);
    Ad& ad = *finished->ad;
    if (ad.state_ == Ad::State::showing) {
        ad.state_ = Ad::State::shown;
    }
    removeScreen(ad);
    resumeGame();
    if (auto* rewarded = dynamic_cast<RewardedAd*>(&ad); rewarded != nullptr && earned) {
        const AdReward reward = settings_.reward;
        queue(finished->ad, "earnedReward",
              [rewarded, reward] { rewarded->onUserEarnedReward.raise(reward); });
    }
    Ad* closed = &ad;
    queue(finished->ad, "closed", [closed] { closed->onAdClosed.raise(); });
}

void AdNetwork::holdSound(bool held) {
    if (auto* audio = runtime_.system<AudioSystem>()) {
        audio->hold(SoundHold::advert, held);
    }
}

void AdNetwork::resumeGame() {
    holdSound(false);
    // The flag is checked rather than the device or the option, as either may have been changed
    // while the ad was up.
    if (pausedGame_) {
        pausedGame_ = false;
        runtime_.setTimeScale(pausedTimeScale_);
    }
}

void AdNetwork::closeShowingAd() {
    if (showing_) {
        finishShowing(false);
    }
}

// No page is opened here; the trip is told by events alone, a banner's three being queued together
// in this order. A hidden banner, or a full-screen ad that is not the one showing, ignores the
// tap.
void AdNetwork::tapAd(Ad& ad) {
    Ad* tapped = &ad;
    auto self = ad.shared_from_this();
    if (ad.format() == AdFormat::banner) {
        if (!static_cast<BannerView&>(ad).isVisible()) {
            return;
        }
        queue(self, "opening", [tapped] { tapped->onAdOpening.raise(); });
        queue(self, "leavingApplication", [tapped] { tapped->onAdLeavingApplication.raise(); });
        queue(self, "closed", [tapped] { tapped->onAdClosed.raise(); });
    } else if (showingAd() == tapped) {
        queue(self, "leavingApplication", [tapped] { tapped->onAdLeavingApplication.raise(); });
    }
}

// Ends a showing without finishShowing, so neither a reward nor a closed event follows. The caller
// must hold a shared_ptr to the ad, because the network's lists release theirs before state_ is
// written.
void AdNetwork::destroyAd(Ad& ad) {
    if (ad.isDestroyed()) {
        return;
    }
    record(&ad, "destroy");
    std::erase_if(loads_, [&ad](const PendingLoad& load) { return load.ad.get() == &ad; });
    if (showingAd() == &ad) {
        showing_.reset();
        resumeGame();
    }
    removeScreen(ad);
    ad.state_ = Ad::State::destroyed;
}

void AdNetwork::deliverEvents() {
    // Events that the handlers cause wait for the next frame.
    std::vector<PendingEvent> due = std::move(events_);
    events_.clear();
    for (PendingEvent& event : due) {
        // Checked at delivery, event by event: if a banner's opening handler destroys it, the
        // leavingApplication and closed events behind it are dropped and not recorded.
        if (event.ad && event.ad->isDestroyed()) {
            continue;
        }
        record(event.ad.get(), event.what);
        if (event.raise) {
            event.raise();
        }
    }
}

// Delivery comes last, so what falls due in this frame is also raised in it. A load made in a
// handler is answered no earlier than the next call, even with a delay of 0.
void AdNetwork::afterUpdate(float, float) {
    const double time = now() + Scheduler::toleranceSeconds;
    if (!initialized_ && initializationDue_ >= 0 && time >= initializationDue_) {
        initialized_ = true;
        queue(nullptr, "initialized", [this] {
            if (onInitialized_) {
                onInitialized_(AdInitializationStatus{});
            }
        });
    }
    std::vector<PendingLoad> answered;
    std::erase_if(loads_, [&](PendingLoad& load) {
        if (load.due > time) {
            return false;
        }
        answered.push_back(std::move(load));
        return true;
    });
    for (const PendingLoad& load : answered) {
        answerLoad(load);
    }
    if (showing_) {
        if (now() - showing_->shownAt + Scheduler::toleranceSeconds >= showing_->seconds) {
            finishShowing(true);
        } else {
            updateCountdown();
        }
    }
    deliverEvents();
}

void AdNetwork::report(nlohmann::json& section) const {
    section["initialized"] = initialized_;
    section["fillRate"] = settings_.fillRate;
    section["networkErrorRate"] = settings_.networkErrorRate;
    section["expiryRate"] = settings_.expiryRate;
    section["loadDelaySeconds"] = settings_.loadDelaySeconds;
    section["pendingLoads"] = loads_.size();
    section["showing"] = showing_ ? adFormatName(showing_->ad->format()) : "";
    section["visibleBanners"] = visibleBannerCount();
    // Created as an array, so an empty log is written as [] and not as null.
    nlohmann::json records = nlohmann::json::array();
    for (const AdNetworkRecord& entry : records_) {
        records.push_back({{"frame", entry.frame},
                           {"format", adFormatName(entry.format)},
                           {"unit", entry.adUnitId},
                           {"what", entry.what}});
    }
    section["records"] = std::move(records);
}

Ad::Ad(AdNetwork& network, AdFormat format, std::string adUnitId)
    : network_(&network), format_(format), adUnitId_(std::move(adUnitId)) {}

void Ad::loadAd(const AdRequest& request) {
    network_->beginLoad(*this, request);
}

void Ad::destroy() {
    network_->destroyAd(*this);
}

BannerView::BannerView(AdNetwork& network, std::string adUnitId, AdSize size, AdPosition position)
    : Ad(network, AdFormat::banner, std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::show() {
    // Checked here because record() and showBanner do not ask; showFullScreen makes this check
    // itself.
    if (!isDestroyed()) {
        network().record(this, "show");
        network().showBanner(*this);
    }
}

void BannerView::hide() {
    if (!isDestroyed()) {
        network().record(this, "hide");
        network().hideBanner(*this);
    }
}

bool BannerView::isVisible() const {
    return state() == State::loaded && screen() && screen()->activeSelf();
}

InterstitialAd::InterstitialAd(AdNetwork& network, std::string adUnitId)
    : Ad(network, AdFormat::interstitial, std::move(adUnitId)) {}

void InterstitialAd::show() {
    network().showFullScreen(*this);
}

RewardedAd::RewardedAd(AdNetwork& network, std::string adUnitId)
    : Ad(network, AdFormat::rewarded, std::move(adUnitId)) {}

void RewardedAd::show() {
    network().showFullScreen(*this);
}

}  // namespace wakeline
