#pragma once

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "platform/ad_network_request.h"
#include "platform/ad_network_types.h"

namespace wakeline {

class AdNetwork;
class GameObject;

// What the three kinds of ad share: the ad unit, the network serving it and where it stands.
// Ads are made by the network (AdNetwork::createBannerView and its siblings) and shared: the
// game holds the current one, the network holds every ad with a load or a showing in progress,
// so an ad the game has dropped still raises its remaining events. An ad must not outlive the
// network that made it.
class Ad : public std::enable_shared_from_this<Ad> {
  public:
    enum class State {
        idle,       // made, never loaded
        loading,    // a load is on its way
        loaded,     // ready to show (a banner: on screen unless hidden)
        failed,     // the last load failed
        showing,    // a full-screen ad on the screen
        shown,      // a full-screen ad that has been shown (it must be loaded again)
        destroyed,  // gone; raises nothing any more
    };

    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_; }
    bool isDestroyed() const { return state_ == State::destroyed; }

    // Asks the network for an ad. The answer, a loaded or a failed-to-load event, comes in a
    // later frame. A load while another is on its way replaces it; a full-screen ad on the
    // screen cannot be loaded (failed to load, invalidRequest).
    void loadAd(const AdRequest& request);
    // Ends the ad: a load on its way is dropped, its panel leaves the screen, and it raises no
    // event any more. Destroying twice does nothing.
    void destroy();

    // What every kind raises; the kinds add their own.
    AdEvent<> onAdLoaded;
    AdEvent<AdError> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
    // The player tapped the ad and went to the advertiser's page.
    AdEvent<> onAdLeavingApplication;

  protected:
    Ad(AdNetwork& network, AdFormat format, std::string adUnitId);
    AdNetwork& network() const { return *network_; }
    // The panel on the screen, if any.
    const Handle<GameObject>& screen() const { return screen_; }

  private:
    friend class AdNetwork;
    AdNetwork* network_;
    AdFormat format_;
    std::string adUnitId_;
    State state_ = State::idle;
    Handle<GameObject> screen_;  // the panel on the screen, if any
};

// A strip at the top or bottom of the screen. A banner shows itself as soon as it has loaded,
// unless it was hidden; tapping it opens the advertiser's page (opening, leaving the
// application, closed once the player is back).
class BannerView final : public Ad {
  public:
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    // Puts the banner on the screen once it is loaded (at once if it is).
    void show();
    // Takes it off the screen; it stays loaded.
    void hide();
    bool isVisible() const;

  private:
    friend class AdNetwork;
    BannerView(AdNetwork& network, std::string adUnitId, AdSize size, AdPosition position);

    AdSize size_;
    AdPosition position_;
    bool wantsVisible_ = true;
};

// A full-screen ad shown between moments of play; it closes itself after a few seconds or on its
// close button. One load serves one showing.
class InterstitialAd final : public Ad {
  public:
    bool isLoaded() const { return state() == State::loaded; }
    // Shows a loaded ad; otherwise nothing happens (there is no failed-to-show event).
    void show();

  private:
    friend class AdNetwork;
    InterstitialAd(AdNetwork& network, std::string adUnitId);
};

// A full-screen ad that pays a reward when watched to its end: the earned-reward event comes
// first, then the closed event, in the same frame. Closed early by its close button it pays
// nothing. One load serves one showing.
class RewardedAd final : public Ad {
  public:
    bool isLoaded() const { return state() == State::loaded; }
    // Shows a loaded ad; otherwise raises failed-to-show (notReady, alreadyShowing, expired).
    void show();

    AdEvent<AdError> onAdFailedToShow;
    AdEvent<AdReward> onUserEarnedReward;

  private:
    friend class AdNetwork;
    RewardedAd(AdNetwork& network, std::string adUnitId);
};

}  // namespace wakeline
