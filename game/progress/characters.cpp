/*
 * Runs a shop with two tabs sharing one panel. SetState names the tab, GunID and SkinID hold a
 * highlight for each, and the progress store holds what is owned and selected. Taps, tab switches
 * and purchases mostly change just this state; update then redraws from it every frame, SetValues
 * doing tabs and grids and CheckLocks doing overlays, buy button and item pictures. The images
 * found for the lock overlays are kept between frames and dropped when the hierarchy changes.
 */
#include "game/progress/characters.h"

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "game/ads/ad_handler.h"
#include "game/progress/shop_steps.h"

namespace wakeline {

namespace {

// Accepts null because the tabs are passed as raw pointers from handles that may be empty.
void setInteractable(Button* button, bool interactable) {
    if (button != nullptr) {
        button->interactable = interactable;
    }
}

// The shop restyles every picture every frame; one already showing the sprite is left as it is
// rather than taking a new share of it.
void showPicture(Image& image, const std::shared_ptr<Sprite>& sprite) {
    if (image.sprite != sprite) {
        image.sprite = sprite;
    }
}

void showFace(Button* button, const std::shared_ptr<Sprite>& sprite) {
    if (Image* face = button != nullptr ? button->image() : nullptr) {
        showPicture(*face, sprite);
    }
}

void showSprite(const Handle<Image>& image, const std::shared_ptr<Sprite>& sprite) {
    if (Image* target = image.get()) {
        showPicture(*target, sprite);
    }
}

}  // namespace

void Characters::reflect(TypeBuilder<Characters>& type) {
    type.field("AD", &Characters::AD)
        .field("SelectionON", &Characters::SelectionON)
        .field("IsPurchasing", &Characters::IsPurchasing)
        .field("TotalCoins", &Characters::TotalCoins)
        .field("GunButtons", &Characters::GunButtons)
        .field("SkinButtons", &Characters::SkinButtons)
        .field("SelectedSprite", &Characters::SelectedSprite)
        .field("SelectedLockSprite", &Characters::SelectedLockSprite)
        .field("DefaultSprite", &Characters::DefaultSprite)
        .field("DefaultLockSprite", &Characters::DefaultLockSprite)
        .field("SetState", &Characters::SetState)
        .field("ScrollRects", &Characters::ScrollRects)
        .field("GunContent", &Characters::GunContent)
        .field("SkinContent", &Characters::SkinContent)
        .field("GunLocked", &Characters::GunLocked)
        .field("SkinLocked", &Characters::SkinLocked)
        .field("GunButton", &Characters::GunButton)
        .field("SkinButton", &Characters::SkinButton)
        .field("SelectedTabSprite", &Characters::SelectedTabSprite)
        .field("NormalTabSprite", &Characters::NormalTabSprite)
        .field("GunID", &Characters::GunID)
        .field("SkinID", &Characters::SkinID)
        .field("MainPanel", &Characters::MainPanel)
        .field("PropPanel", &Characters::PropPanel)
        .field("CongratulationPanel", &Characters::CongratulationPanel)
        .field("SorryPanel", &Characters::SorryPanel)
        .field("BuyButton", &Characters::BuyButton)
        .field("SkinPrize", &Characters::SkinPrize)
        .operation("OpenGunSelection", &Characters::OpenGunSelection)
        .operation("OpenSkinSelection", &Characters::OpenSkinSelection)
        .operation("SwitchToGun", &Characters::SwitchToGun)
        .operation("SwitchToSkin", &Characters::SwitchToSkin)
        .operation("CheckProps", &Characters::CheckProps)
        .operation("Purchase", &Characters::Purchase)
        .operation("Cancel", &Characters::Cancel)
        .operation("BackButton", &Characters::BackButton)
        .operation("CheckValues", &Characters::CheckValues)
        .operation("CheckLocks", &Characters::CheckLocks);
}

void Characters::start() {
    ProgressStore& store = savedProgress(runtime());
    TotalCoins = store.getInt(TotalCoin);
    // Replaces whatever the reflected AD field held with the handler found at run time.
    AD = runtime().findObjectOfType<ADHandler>();
    shopSteps::ownFirstItem(store, GunPrefs);
    shopSteps::ownFirstItem(store, SkinPrefs);
    CheckValues();
    CheckLocks();
    TotalCoins = store.getInt(TotalCoin);
}

void Characters::update() {
    if (SelectionON) {
        shopSteps::removeBanner(AD);
    }
    // Nothing is cached between frames: the store may change under the shop at any time.
    SetValues(SetState);
    CheckLocks();
}

void Characters::CheckValues() {
    const ProgressStore& store = savedProgress(runtime());
    GunID = shopSteps::selectionWithin(store.getInt(SelectGun), GunLocked.size());
    SkinID = shopSteps::selectionWithin(store.getInt(SelectSkin), SkinLocked.size());
}

// Restyles for TargetSet without storing it. The active tab is made non-interactable so it can't
// be pressed again, and both grids stay hidden while IsPurchasing is set.
void Characters::SetValues(UIState TargetSet) {
    Button* gunTab = GunButton.get();
    Button* skinTab = SkinButton.get();
    // The steps run in the order the two tabs were laid out in; with one grid object for both
    // the order decides whether it ends up shown.
    if (TargetSet == UIState::SkinState) {
        setInteractable(skinTab, false);
        setInteractable(gunTab, true);
        shopSteps::setShown(GunContent, false);
        // Coming after the hide, this call wins if both handles name one object.
        shopSteps::setShown(SkinContent, !IsPurchasing);
        showFace(gunTab, NormalTabSprite);
        showFace(skinTab, SelectedTabSprite);
        if (ScrollRects && SkinContent) {
            ScrollRects->content = skinContentRect_.find(*SkinContent);
        }
    } else if (TargetSet == UIState::GunState) {
        setInteractable(gunTab, false);
        setInteractable(skinTab, true);
        showFace(skinTab, NormalTabSprite);
        showFace(gunTab, SelectedTabSprite);
        shopSteps::setShown(GunContent, !IsPurchasing);
        shopSteps::setShown(SkinContent, false);
        if (ScrollRects && GunContent) {
            ScrollRects->content = gunContentRect_.find(*GunContent);
        }
    }
}

// BuyButton belongs to the skin tab: the livery tab hides it, while the skin tab shows it just
// when the highlighted SkinID isn't owned. The button is left alone if showLocks returns false.
// Highlights are redrawn for both tabs, whichever is active.
void Characters::CheckLocks() {
    const ProgressStore& store = savedProgress(runtime());
    if (SetState == UIState::GunState) {
        if (shopSteps::showLocks(store, GunLocked, gunKeys_)) {
            shopSteps::setShown(BuyButton, false);
        }
    } else if (SetState == UIState::SkinState) {
        if (shopSteps::showLocks(store, SkinLocked, skinKeys_)) {
            shopSteps::setShown(BuyButton, !shopSteps::isOwned(store, skinKeys_, SkinID));
        }
    }
    highlightButtons();
}

// The kept lock images are checked for staleness before the loops, since the second one reads them
// by index. With SkinID 2, skin button 2 gets SelectedSprite and its lock SelectedLockSprite; each
// other skin button gets the default pair.
void Characters::highlightButtons() {
    keepLockImagesCurrent();
    for (std::size_t index = 0; index < GunButtons.size(); ++index) {
        showSprite(GunButtons[index],
                   static_cast<int>(index) == GunID ? SelectedSprite : DefaultSprite);
    }
    for (std::size_t index = 0; index < SkinButtons.size(); ++index) {
        const bool highlighted = static_cast<int>(index) == SkinID;
        showSprite(SkinButtons[index], highlighted ? SelectedSprite : DefaultSprite);
        // The lock picture follows the highlight whether its overlay is shown or not. A scene
        // with fewer overlays than buttons leaves the extra buttons without one.
        if (Image* lock = lockImage(index)) {
            showPicture(*lock, highlighted ? SelectedLockSprite : DefaultLockSprite);
        }
    }
}

// Drops all kept images when the number of overlays or the runtime's hierarchy counter differs
// from last time. Growing SkinLocked from 4 to 5 gives five blank entries, so lockImages_ can be
// indexed like SkinLocked.
void Characters::keepLockImagesCurrent() {
    const std::uint64_t changes = runtime().hierarchyChanges();
    if (lockImages_.size() != SkinLocked.size() || lockImagesAt_ != changes) {
        lockImages_.assign(SkinLocked.size(), {});
        lockImagesAt_ = changes;
    }
}

// Fills one entry and returns its image, or null for an empty overlay. The overlay's id is kept
// beside the image to record which overlay it was found for. index must be below the size of both
// lists, so keepLockImagesCurrent has to run first.
Image* Characters::lookUpLockImage(std::size_t index) {
    LockImage& kept = lockImages_[index];
    const Handle<GameObject>& overlay = SkinLocked[index];
    kept.overlay = overlay.id();
    kept.image = overlay ? Handle<Image>(overlay->getComponentInChildren<Image>(true)) : nullptr;
    return kept.image.get();
}

void Characters::OpenGunSelection() {
    open(UIState::GunState);
}

void Characters::OpenSkinSelection() {
    open(UIState::SkinState);
}

// SetState is set before CheckLocks, which branches on it, and CheckValues runs before it too, so
// highlight and buy button start from the saved selection instead of a leftover tap.
void Characters::open(UIState tab) {
    SelectionON = true;
    SetState = tab;
    shopSteps::setShown(PropPanel, true);
    shopSteps::closePopup(MainPanel);
    CheckValues();
    CheckLocks();
}

void Characters::SwitchToGun() {
    switchTo(UIState::GunState);
}

void Characters::SwitchToSkin() {
    switchTo(UIState::SkinState);
}

void Characters::switchTo(UIState tab) {
    SetState = tab;
    // The faces, grids and scroll content follow in the next refresh.
    if (ScrollRects && ScrollRects->verticalScrollbar) {
        // Both tabs share the scrollbar, so it is reset; otherwise the new grid would open at the
        // old one's position.
        ScrollRects->verticalScrollbar->setValue(1);
    }
}

// Index counts within the active tab. Tapping unowned skin 3 sets SkinID to 3 but leaves the store
// alone, and the next CheckLocks shows the buy button; an owned one is also saved as the
// selection.
void Characters::CheckProps(int Index) {
    ProgressStore& store = savedProgress(runtime());
    if (SetState == UIState::SkinState) {
        SkinID = Index;
        if (shopSteps::isOwned(store, skinKeys_, Index)) {
            shopSteps::setShown(BuyButton, false);
            store.setInt(SelectSkin, SkinID);
        }
    } else if (SetState == UIState::GunState) {
        GunID = Index;
        if (shopSteps::isOwned(store, gunKeys_, Index)) {
            store.setInt(SelectGun, GunID);
        }
    }
}

void Characters::Purchase() {
    IsPurchasing = true;
    // Payment goes by SkinID, so it is made only while the skin tab is active; on the livery tab
    // SkinID is just the last skin highlight.
    if (SetState != UIState::SkinState) {
        return;
    }
    const bool bought =
        shopSteps::payForSkin(savedProgress(runtime()), SkinID, SkinPrize, TotalCoins);
    if (bought) {
        CheckLocks();
    }
    shopSteps::showPurchaseResult(CongratulationPanel, SorryPanel, bought);
}

void Characters::Cancel() {
    // The active grid comes back when update next runs SetValues.
    IsPurchasing = false;
    shopSteps::hidePurchaseResult(CongratulationPanel, SorryPanel);
}

void Characters::BackButton() {
    // Ends update's removeBanner calls before returnToMenu receives AD.
    SelectionON = false;
    shopSteps::returnToMenu(MainPanel, PropPanel, AD);
}

}  // namespace wakeline
