/*
 * Drives a shop panel from three pieces of state: SkinID, the highlighted item; IsPurchasing,
 * which hides the grid; and the saved selection in the progress store. Taps and purchases change
 * these, and update turns them into what is shown by running CheckLocks each frame. An owned tap
 * or a successful purchase also calls SkiController directly, so the rider changes at once.
 * CheckValues drops an unsaved highlight in favour of the saved choice.
 */
#include "game/progress/character_skin.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"
#include "game/ads/ad_handler.h"
#include "game/flow/ski_controller.h"
#include "game/progress/shop_steps.h"

namespace wakeline {

void CharacterSKIN::reflect(TypeBuilder<CharacterSKIN>& type) {
    type.field("TotalCoins", &CharacterSKIN::TotalCoins)
        .field("AD", &CharacterSKIN::AD)
        .field("SelectionON", &CharacterSKIN::SelectionON)
        .field("IsPurchasing", &CharacterSKIN::IsPurchasing)
        .field("GunContent", &CharacterSKIN::GunContent)
        .field("SkinLocked", &CharacterSKIN::SkinLocked)
        .field("SkinID", &CharacterSKIN::SkinID)
        .field("MainPanel", &CharacterSKIN::MainPanel)
        .field("PropPanel", &CharacterSKIN::PropPanel)
        .field("SkiPanel", &CharacterSKIN::SkiPanel)
        .field("CongratulationPanel", &CharacterSKIN::CongratulationPanel)
        .field("SorryPanel", &CharacterSKIN::SorryPanel)
        .field("BuyButton", &CharacterSKIN::BuyButton)
        .field("SkinPrize", &CharacterSKIN::SkinPrize)
        .operation("OpenSKINSelection", &CharacterSKIN::OpenSKINSelection)
        .operation("CheckProps", &CharacterSKIN::CheckProps)
        .operation("Purchase", &CharacterSKIN::Purchase)
        .operation("Cancel", &CharacterSKIN::Cancel)
        .operation("BackButton", &CharacterSKIN::BackButton)
        .operation("CheckValues", &CharacterSKIN::CheckValues)
        .operation("CheckLocks", &CharacterSKIN::CheckLocks);
}

void CharacterSKIN::start() {
    ProgressStore& store = savedProgress(runtime());
    TotalCoins = store.getInt(TotalCoin);
    shopSteps::ownFirstItem(store, SkinPrefs);
    CheckValues();
    CheckLocks();
}

// Runs whether or not the panel is open; SelectionON guards just the banner.
void CharacterSKIN::update() {
    if (SelectionON) {
        shopSteps::removeBanner(AD);
    }
    shopSteps::setShown(GunContent, !IsPurchasing);
    CheckLocks();
}

void CharacterSKIN::CheckValues() {
    SkinID =
        shopSteps::selectionWithin(savedProgress(runtime()).getInt(SelectSkin), SkinLocked.size());
}

// Goes by the highlighted SkinID, not the saved one: with skin 0 saved and an unowned skin 2
// tapped, the buy button shows. If showLocks returns false the button stays as it was.
void CharacterSKIN::CheckLocks() {
    const ProgressStore& store = savedProgress(runtime());
    if (shopSteps::showLocks(store, SkinLocked, skinKeys_)) {
        shopSteps::setShown(BuyButton, !shopSteps::isOwned(store, skinKeys_, SkinID));
    }
}

void CharacterSKIN::OpenSKINSelection() {
    SelectionON = true;
    shopSteps::openPanel(PropPanel, SkiPanel, MainPanel);
    CheckLocks();
    CheckValues();
}

void CharacterSKIN::CheckProps(int Index) {
    SkinID = Index;
    ProgressStore& store = savedProgress(runtime());
    if (!shopSteps::isOwned(store, skinKeys_, Index)) {
        return;  // only highlighted; the refresh shows the buy button for it
    }
    shopSteps::setShown(BuyButton, false);
    // Stored before showSelectedRider, because GetCharacter takes no index and shows the saved
    // skin.
    store.setInt(SelectSkin, SkinID);
    showSelectedRider();
}

void CharacterSKIN::Purchase() {
    // Set for either outcome: the grid stays hidden behind the result panel until Cancel clears
    // the flag.
    IsPurchasing = true;
    const bool bought =
        shopSteps::payForSkin(savedProgress(runtime()), SkinID, SkinPrize, TotalCoins);
    if (bought) {
        showSelectedRider();
        CheckLocks();
    }
    shopSteps::showPurchaseResult(CongratulationPanel, SorryPanel, bought);
}

void CharacterSKIN::Cancel() {
    IsPurchasing = false;
    shopSteps::hidePurchaseResult(CongratulationPanel, SorryPanel);
}

void CharacterSKIN::BackButton() {
    SelectionON = false;
    shopSteps::returnToMenu(MainPanel, PropPanel, AD);
}

// Does nothing when no SkiController exists, for example once its scene is gone; the saved skin is
// unaffected.
void CharacterSKIN::showSelectedRider() {
    if (SkiController* ski = SkiController::Instance.get()) {
        ski->GetCharacter();
    }
}

}  // namespace wakeline
