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

// The livery panel of the split shop. Tapping an unlocked livery saves it and repaints the jet
// ski at once; liveries are never bought, only unlocked by level progress. Items are marked by
// their lock overlays alone, refreshed at start-up and whenever the panel opens (not per frame).
class CharacterSKI final : public Behaviour {
  public:
    static constexpr std::string_view TotalCoin = savedKeys::totalCoins;  // never read here
    static constexpr std::string_view GunPrefs = savedKeys::characterGun;
    static constexpr std::string_view SelectGun = savedKeys::selectedGunIndex;
    Handle<ADHandler> AD;
    bool SKISelection = false;                  // open: the banner is removed every frame
    std::vector<Handle<GameObject>> GunLocked;  // lock overlays by livery index
    int GunID = 0;                              // the last tapped (or selected) livery
    Handle<GameObject> MainPanel;               // carries a Popup
    Handle<GameObject> PropPanel;               // the skin panel; carries a Popup
    Handle<GameObject> SkiPanel;                // this panel; carries a Popup

    static void reflect(TypeBuilder<CharacterSKI>& type);

    void OpenSKISelection();
    // Index: the tapped livery.
    void CheckProps(int Index);
    void BackButton();

    void CheckValues();
    void CheckLocks();

  protected:
    void start() override;
    void update() override;

  private:
    shopSteps::ItemKeys gunKeys_{GunPrefs};
};

}  // namespace wakeline
