#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class Ad;
class BannerView;
class GameObject;
class Scene;
class Text;

// The panel of one ad on the screen, on the root of the panel the network builds. Its buttons
// call its operations: "Close" (the close button of a full-screen ad) and "Tap" (the ad itself).
// A panel whose ad is gone does nothing.
class AdScreen final : public Behaviour {
  public:
    static void reflect(TypeBuilder<AdScreen>& type);

    void close();
    void tap();

    // The ad this panel shows (held weakly: the network owns the ad).
    std::shared_ptr<Ad> ad() const { return ad_.lock(); }
    // The line that counts down a full-screen ad's seconds; empty on a banner.
    Text* countdown() const;

  private:
    friend GameObject& buildFullScreenAdPanel(Scene& scene, const std::shared_ptr<Ad>& ad);
    friend GameObject& buildBannerPanel(Scene& scene, const std::shared_ptr<BannerView>& banner);
    std::weak_ptr<Ad> ad_;
    Handle<Text> countdown_;
};

// Full-screen panel of an interstitial or rewarded ad: an opaque backdrop that keeps the
// pointer from the game below, a title, the ad unit, the countdown line, a "LEARN MORE" button
// (tap) and a close button in the upper right corner. A root object with its own canvas; put in
// the persistent scene, it is drawn over every scene's interface.
GameObject& buildFullScreenAdPanel(Scene& scene, const std::shared_ptr<Ad>& ad);

// A banner's strip at the top or bottom edge, sized from its density-independent size at three
// canvas units per unit (a 360-unit-wide phone screen spans the 1080-unit canvas).
GameObject& buildBannerPanel(Scene& scene, const std::shared_ptr<BannerView>& banner);

}  // namespace wakeline
