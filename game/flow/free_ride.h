#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class GameObject;
class Image;
class PlayerController;
class Text;

// The free ride, the mode the menu offers beside the levels: the swipe-steered rider on a course
// of its own. It credits each coin the rider collects to the saved balance (the coin images of
// its scene find it when there is no level controller) and counts the ride's coins; when the
// rider reaches the destination it shows the finish panel, and a moment after a fall the fall
// panel. Both panels hide the controls; their buttons lead back to the menu or into another ride.
class FreeRide final : public Behaviour {
  public:
    // The free ride of the loaded scene; empty in a level scene.
    static inline Handle<FreeRide> Instance;

    Handle<PlayerController> Rider;
    Handle<Image> CoinCounter;  // where the coin images fly
    Handle<Text> CoinText;      // the ride's coins, "00"
    Handle<GameObject> Controls;
    Handle<GameObject> FinishPanel;
    Handle<GameObject> FallPanel;
    float FallPanelDelaySeconds = 1.5f;  // game seconds: the ragdoll tumbles first
    int Coins = 0;                       // collected on this ride
    bool Ended = false;                  // finished or fallen; panels shown or on their way

    static void reflect(TypeBuilder<FreeRide>& type);

    // One coin collected: saved at once, like a level's coins.
    void AddCoin();

  protected:
    void awake() override;
    void onDestroy() override;
    void update() override;

  private:
    Routine ShowFallPanel();
    void showCoins();
};

}  // namespace wakeline
