#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class ADManager;

// The per-scene face of the ad manager: the scene's buttons, the shop and the reward screens call
// its actions, which go to the one surviving ADManager and add nothing. Before its first frame it
// connects the manager to this scene's loading overlay and puts the banner up. Keeps no other
// state and does nothing per frame.
class ADHandler final : public Behaviour {
  public:
    // The manager every action goes to; replaced before the first frame by the registered one.
    Handle<ADManager> ADHandlers;
    // This scene's loading overlay, handed to the manager.
    Handle<GameObject> ADLoading;

    static void reflect(TypeBuilder<ADHandler>& type);

    void ShowInterstitial();
    // The rewarded ad that pays the unlock reward.
    void ShowRewarded();
    // The rewarded ad that pays the fixed coin bonus.
    void COINS250();
    // The rewarded ad that pays the ride's coins twice again (three times in all).
    void DOUBLE3X();
    void ShowBanner();
    void DestroyBanner();

  protected:
    void start() override;

  private:
    // With no manager at all (none registered, none set in the scene) the actions do nothing.
    void forward(void (ADManager::*action)());
};

}  // namespace wakeline
