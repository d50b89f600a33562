#pragma once

#include <functional>
#include <string>
#include <vector>

namespace wakeline {

// The phone system the game runs on. It only chooses the advertising identifiers.
enum class DevicePlatform { android, iOS, other };

// The platform this program was compiled for: Android and iOS builds say so, everything else
// (the desktop) is `other`.
DevicePlatform compiledDevicePlatform();

enum class AdFormat { banner, interstitial, rewarded };

// "banner", "interstitial", "rewarded".
const char* adFormatName(AdFormat format);

// Why a load or a show failed.
enum class AdErrorCode {
    noFill,          // the network had no ad for the request
    networkError,    // the request did not reach the network
    invalidRequest,  // the request named no ad unit
    notReady,        // show was asked of an ad that is not loaded
    alreadyShowing,  // another full-screen ad is on the screen
    expired,         // the loaded ad could no longer be shown
};

// "noFill", "networkError", ...
const char* adErrorCodeName(AdErrorCode code);

struct AdError {
    AdErrorCode code = AdErrorCode::noFill;
    std::string message;
};

// What a rewarded ad pays when watched to its end; the game decides what it means.
struct AdReward {
    std::string type;
    int amount = 0;
};

// A banner's size in density-independent pixels.
struct AdSize {
    int widthDp = 320;
    int heightDp = 50;

    // The standard phone banner.
    static constexpr AdSize banner() { return {320, 50}; }
};

enum class AdPosition { top, bottom };

struct AdInitializationStatus {
    bool ready = true;
};

// The network's notifications to the game. Handlers run in the order they subscribed, always on
// the main thread, in the frame stage after timed sequences (AdNetwork::afterUpdate). Only the
// network raises them.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(const Args&...)>;

    void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    std::size_t subscriberCount() const { return handlers_.size(); }

    void raise(const Args&... args) const {
        // Copy: a handler may subscribe more handlers to the same event.
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& handler : snapshot) {
            handler(args...);
        }
    }

  private:
    std::vector<Handler> handlers_;
};

}  // namespace wakeline
