/*
 * Holds the steps the shop panels share; the functions keep no state and work on the handles and
 * saved progress passed in. An item is owned when the number saved under its prefix plus index is
 * not zero. ItemKeys serves callers that ask often: it keeps the built key strings for good and
 * the ownership answers until the store changes. Empty handles are skipped throughout.
 */
#include "game/progress/shop_steps.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/storage/progress_store.h"
#include "game/ads/ad_handler.h"
#include "game/common/saved_keys.h"
#include "game/progress/popup.h"

namespace wakeline::shopSteps {

namespace {

std::string itemKey(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

}  // namespace

void setShown(const Handle<GameObject>& object, bool shown) {
    if (GameObject* target = object.get()) {
        target->setActive(shown);
    }
}

bool isOwned(const ProgressStore& store, std::string_view prefix, int index) {
    return store.getInt(itemKey(prefix, index)) != 0;
}

std::string_view ItemKeys::at(int index) {
    if (index < 0) {
        // Negative indexes share one string, so a view of such a key holds only until the next
        // negative index is asked for.
        unlisted_ = itemKey(prefix_, index);
        return unlisted_;
    }
    // Fills every gap up to the index, so a key's position in the list equals its item index.
    while (keys_.size() <= static_cast<std::size_t>(index)) {
        keys_.push_back(itemKey(prefix_, static_cast<int>(keys_.size())));
    }
    return keys_[static_cast<std::size_t>(index)];
}

bool ItemKeys::read(const ProgressStore& store, int index) {
    if (index < 0) {
        return store.getInt(at(index)) != 0;
    }
    // Another store or a new change count makes every kept answer unread, while the list keeps its
    // length. Each item is then read again only when asked for.
    if (readFrom_ != &store || readAt_ != store.changeCount()) {
        owned_.assign(owned_.size(), Kept::unread);
        readFrom_ = &store;
        readAt_ = store.changeCount();
    }
    const auto slot = static_cast<std::size_t>(index);
    if (owned_.size() <= slot) {
        owned_.resize(slot + 1, Kept::unread);
    }
    if (owned_[slot] == Kept::unread) {
        owned_[slot] = store.getInt(at(index)) != 0 ? Kept::owned : Kept::notOwned;
    }
    return owned_[slot] == Kept::owned;
}

bool isOwned(const ProgressStore& store, ItemKeys& keys, int index) {
    return keys.owned(store, index);
}

void ownFirstItem(ProgressStore& store, std::string_view prefix) {
    // Writing only when needed leaves the store untouched on later starts.
    if (!isOwned(store, prefix, 0)) {
        store.setInt(itemKey(prefix, 0), 1);
    }
}

bool showLocks(const ProgressStore& store, const std::vector<Handle<GameObject>>& overlays,
               ItemKeys& keys) {
    for (std::size_t index = 0; index < overlays.size(); ++index) {
        setShown(overlays[index], !isOwned(store, keys, static_cast<int>(index)));
    }
    return !overlays.empty();
}

int selectionWithin(int savedIndex, std::size_t count) {
    // An empty list has no valid range, and std::clamp must not get an upper bound of -1. With
    // four items, a saved 9 becomes 3 and a saved -1 becomes 0.
    if (count == 0) {
        return savedIndex;
    }
    return std::clamp(savedIndex, 0, static_cast<int>(count) - 1);
}

void closePopup(const Handle<GameObject>& panel) {
    if (!panel) {
        return;
    }
    if (Popup* popup = panel->getComponent<Popup>()) {
        popup->PopupClose();
    }
}

void removeBanner(const Handle<ADHandler>& ads) {
    if (ads) {
        ads->DestroyBanner();
    }
}

void showBanner(const Handle<ADHandler>& ads) {
    if (ads) {
        ads->ShowBanner();
    }
}

void openPanel(const Handle<GameObject>& panel, const Handle<GameObject>& otherPanel,
               const Handle<GameObject>& mainPanel) {
    setShown(panel, true);
    if (otherPanel && otherPanel->activeInHierarchy()) {
        closePopup(otherPanel);
    }
    closePopup(mainPanel);
}

void returnToMenu(const Handle<GameObject>& mainPanel, const Handle<GameObject>& shopPanel,
                  const Handle<ADHandler>& ads) {
    // The menu is shown first, so it is already there while the shop's closing animation plays.
    setShown(mainPanel, true);
    closePopup(shopPanel);
    showBanner(ads);
}

bool payForSkin(ProgressStore& store, int skinIndex, int price, int& balance) {
    // The caller's balance is refreshed even when the purchase is refused. With 500 coins and a
    // price of 300, 200 remain; a balance equal to the price is enough and leaves 0.
    balance = store.getInt(savedKeys::totalCoins);
    if (balance < price) {
        return false;
    }
    store.setInt(savedKeys::characterSkinKey(skinIndex), 1);
    balance = balance - price;
    store.setInt(savedKeys::totalCoins, balance);
    store.setInt(savedKeys::selectedSkinIndex, skinIndex);
    return true;
}

void showPurchaseResult(const Handle<GameObject>& congratulation, const Handle<GameObject>& sorry,
                        bool bought) {
    setShown(congratulation, bought);
    setShown(sorry, !bought);
}

void hidePurchaseResult(const Handle<GameObject>& congratulation, const Handle<GameObject>& sorry) {
    setShown(congratulation, false);
    setShown(sorry, false);
}

}  // namespace wakeline::shopSteps
