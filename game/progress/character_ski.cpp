/*
 * Runs a shop panel whose lasting state sits in the progress store: start and each opening reload
 * the selection and the lock overlays from it, and a tap on an owned item writes the selection
 * back. GunID is only the on-screen copy, so a tap on a locked item moves it without touching the
 * store.
 */
#include "game/progress/character_ski.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"
#include "game/ads/ad_handler.h"
#include "game/progress/shop_steps.h"
#include "game/rider/animation_handler.h"

namespace wakeline {

void CharacterSKI::reflect(TypeBuilder<CharacterSKI>& type) {
    type.field("AD", &CharacterSKI::AD)
        .field("SKISelection", &CharacterSKI::SKISelection)
        .field("GunLocked", &CharacterSKI::GunLocked)
        .field("GunID", &CharacterSKI::GunID)
        .field("MainPanel", &CharacterSKI::MainPanel)
        .field("PropPanel", &CharacterSKI::PropPanel)
        .field("SkiPanel", &CharacterSKI::SkiPanel)
        .operation("OpenSKISelection", &CharacterSKI::OpenSKISelection)
        .operation("CheckProps", &CharacterSKI::CheckProps)
        .operation("BackButton", &CharacterSKI::BackButton)
        .operation("CheckValues", &CharacterSKI::CheckValues)
        .operation("CheckLocks", &CharacterSKI::CheckLocks);
}

void CharacterSKI::start() {
    // Comes before CheckLocks, which reads ownership from the same store.
    shopSteps::ownFirstItem(savedProgress(runtime()), GunPrefs);
    CheckValues();
    CheckLocks();
}

void CharacterSKI::update() {
    if (SKISelection) {
        shopSteps::removeBanner(AD);
    }
}

void CharacterSKI::CheckValues() {
    // The overlay count goes in with the saved index, so GunLocked's length matters to the
    // selection, not just to the locks.
    GunID =
        shopSteps::selectionWithin(savedProgress(runtime()).getInt(SelectGun), GunLocked.size());
}

void CharacterSKI::CheckLocks() {
    shopSteps::showLocks(savedProgress(runtime()), GunLocked, gunKeys_);
}

void CharacterSKI::OpenSKISelection() {
    SKISelection = true;
    shopSteps::openPanel(SkiPanel, PropPanel, MainPanel);
    CheckLocks();
    CheckValues();
}

void CharacterSKI::CheckProps(int Index) {
    GunID = Index;
    ProgressStore& store = savedProgress(runtime());
    if (!shopSteps::isOwned(store, gunKeys_, Index)) {
        return;
    }
    // Saved before JetTexture runs, since that call is given no index.
    store.setInt(SelectGun, GunID);
    // The jet ski shows the new livery in this very frame.
    if (AnimationHandler* rider = AnimationHandler::Instance.get()) {
        rider->JetTexture();
    }
}

void CharacterSKI::BackButton() {
    // Stops update from calling removeBanner on the AD handle that returnToMenu is given next.
    SKISelection = false;
    shopSteps::returnToMenu(MainPanel, SkiPanel, AD);
}

}  // namespace wakeline
