#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/child_lookup.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/common/saved_keys.h"
#include "game/progress/shop_steps.h"

namespace wakeline {

class ADHandler;
class Button;
class RectTransform;
class ScrollRect;

// The open tab of the shop. Content stores it as its number.
enum class UIState {
    GunState = 0,   // liveries
    SkinState = 1,  // rider skins
};

// The shop of the main menu: one panel, a livery tab and a skin tab. Tapping an item highlights
// it and, when owned, makes it the saved selection (the rider and jet ski take it from the next
// level load on). Skins not owned are bought for SkinPrize coins; liveries only unlock by level
// progress. Ownership, selection and coins live in the saved progress; the whole display is
// refreshed from it every frame.
class Characters final : public Behaviour {
  public:
    // The scene's ad actions, found before the first frame.
    Handle<ADHandler> AD;
    static constexpr std::string_view TotalCoin = savedKeys::totalCoins;
    static constexpr std::string_view GunPrefs = savedKeys::characterGun;
    static constexpr std::string_view SkinPrefs = savedKeys::characterSkin;
    static constexpr std::string_view SelectGun = savedKeys::selectedGunIndex;
    static constexpr std::string_view SelectSkin = savedKeys::selectedSkinIndex;
    bool SelectionON = false;                // open: the banner is removed every frame
    bool IsPurchasing = false;               // a result panel is up: the open tab's grid is hidden
    int TotalCoins = 0;                      // the shop's copy of the balance
    std::vector<Handle<Image>> GunButtons;   // by livery index
    std::vector<Handle<Image>> SkinButtons;  // by skin index
    std::shared_ptr<Sprite> SelectedSprite;
    std::shared_ptr<Sprite> SelectedLockSprite;
    std::shared_ptr<Sprite> DefaultSprite;
    std::shared_ptr<Sprite> DefaultLockSprite;
    UIState SetState = UIState::GunState;
    Handle<ScrollRect> ScrollRects;  // shows either grid
    Handle<GameObject> GunContent;
    Handle<GameObject> SkinContent;
    std::vector<Handle<GameObject>> GunLocked;  // lock overlays by livery index
    // Lock overlays by skin index, at least as many as SkinButtons; each holds an image for the
    // lock picture.
    std::vector<Handle<GameObject>> SkinLocked;
    Handle<Button> GunButton;   // the livery tab
    Handle<Button> SkinButton;  // the skin tab
    std::shared_ptr<Sprite> SelectedTabSprite;
    std::shared_ptr<Sprite> NormalTabSprite;
    int GunID = 0;                 // highlighted livery
    int SkinID = 0;                // highlighted skin
    Handle<GameObject> MainPanel;  // carries a Popup
    Handle<GameObject> PropPanel;  // this shop's panel; carries a Popup
    Handle<GameObject> CongratulationPanel;
    Handle<GameObject> SorryPanel;
    Handle<GameObject> BuyButton;
    int SkinPrize = 0;  // coins, the same for every skin

    static void reflect(TypeBuilder<Characters>& type);

    void OpenGunSelection();
    void OpenSkinSelection();
    void SwitchToGun();
    void SwitchToSkin();
    // Index: the tapped item's index on the open tab.
    void CheckProps(int Index);
    void Purchase();
    void Cancel();
    void BackButton();

    void CheckValues();
    void CheckLocks();
    void SetValues(UIState TargetSet);

  protected:
    void start() override;
    void update() override;

  private:
    void open(UIState tab);
    void switchTo(UIState tab);
    void highlightButtons();
    // The lock picture of each skin overlay (in the overlay or below it, shown or not), looked up
    // again only once the hierarchy or the overlays changed: keepLockImagesCurrent forgets them
    // then, once per refresh, before lockImage is asked.
    void keepLockImagesCurrent();
    // Inline: asked for every skin every frame, and nearly always kept.
    Image* lockImage(std::size_t index) {
        if (index >= SkinLocked.size()) {
            return nullptr;
        }
        const LockImage& kept = lockImages_[index];
        if (kept.overlay == SkinLocked[index].id()) {
            return kept.image.get();
        }
        return lookUpLockImage(index);
    }
    Image* lookUpLockImage(std::size_t index);

    shopSteps::ItemKeys gunKeys_{GunPrefs};
    shopSteps::ItemKeys skinKeys_{SkinPrefs};
    struct LockImage {
        ObjectId overlay;
        Handle<Image> image;
    };
    std::vector<LockImage> lockImages_;
    std::uint64_t lockImagesAt_ = 0;
    // The grids' own rectangles, which the scroll view shows by turns.
    ComponentLookup<RectTransform> gunContentRect_;
    ComponentLookup<RectTransform> skinContentRect_;
};

}  // namespace wakeline
