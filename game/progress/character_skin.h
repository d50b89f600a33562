#pragma once

#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "game/common/saved_keys.h"
#include "game/progress/shop_steps.h"

namespace wakeline {

class ADHandler;

// The skin panel of the split shop. Tapping an owned skin saves it and switches the rider model
// at once; a skin not owned is highlighted and can be bought for SkinPrize coins, which also
// switches the rider. Items are marked by their lock overlays alone, refreshed every frame.
class CharacterSKIN final : public Behaviour {
  public:
    int TotalCoins = 0;  // the panel's copy of the balance
    Handle<ADHandler> AD;
    static constexpr std::string_view TotalCoin = savedKeys::totalCoins;
    static constexpr std::string_view SkinPrefs = savedKeys::characterSkin;
    static constexpr std::string_view SelectSkin = savedKeys::selectedSkinIndex;
    bool SelectionON = false;       // open: the banner is removed every frame
    bool IsPurchasing = false;      // a result panel is up: the skin grid is hidden
    Handle<GameObject> GunContent;  // the skin grid (named as the livery grid of the tabbed shop)
    std::vector<Handle<GameObject>> SkinLocked;  // lock overlays by skin index
    int SkinID = 0;                              // highlighted skin
    Handle<GameObject> MainPanel;                // carries a Popup
    Handle<GameObject> PropPanel;                // this panel; carries a Popup
    Handle<GameObject> SkiPanel;                 // the livery panel; carries a Popup
    Handle<GameObject> CongratulationPanel;
    Handle<GameObject> SorryPanel;
    Handle<GameObject> BuyButton;
    int SkinPrize = 0;  // coins, the same for every skin

    static void reflect(TypeBuilder<CharacterSKIN>& type);

    void OpenSKINSelection();
    // Index: the tapped skin.
    void CheckProps(int Index);
    void Purchase();
    void Cancel();
    void BackButton();

    void CheckValues();
    void CheckLocks();

  protected:
    void start() override;
    void update() override;

  private:
    // Shows the rider model of the saved skin now.
    static void showSelectedRider();

    shopSteps::ItemKeys skinKeys_{SkinPrefs};
};

}  // namespace wakeline
