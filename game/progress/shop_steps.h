#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/storage/progress_store.h"

namespace wakeline {

class ADHandler;
class GameObject;

// Steps the shop and its split panels share. Ownership keys are a prefix ("CharacterGun",
// "CharacterSkin") followed directly by the item index; 1 = owned, absent = 0.
namespace shopSteps {

// Shows or hides a panel or overlay; an unset reference (a scene without it) is skipped.
void setShown(const Handle<GameObject>& object, bool shown);

bool isOwned(const ProgressStore& store, std::string_view prefix, int index);

// The ownership keys of one family, each built the first time it is asked for, and what the
// store held under them: a shop reads the same ones every frame, and the store changes rarely.
class ItemKeys {
  public:
    explicit ItemKeys(std::string_view prefix) : prefix_(prefix) {}
    std::string_view prefix() const { return prefix_; }
    // prefix + index; a negative index (never an item) is built afresh each time.
    std::string_view at(int index);
    // Whether the store holds a non-zero value under at(index). Read from the store again only
    // once it has stored anything since the last read. Inline: a shop asks about every item every
    // frame and nearly always finds the answer kept.
    bool owned(const ProgressStore& store, int index) {
        const auto slot = static_cast<std::size_t>(index);
        if (index >= 0 && readFrom_ == &store && readAt_ == store.changeCount() &&
            slot < owned_.size() && owned_[slot] != Kept::unread) {
            return owned_[slot] == Kept::owned;
        }
        return read(store, index);
    }

  private:
    bool read(const ProgressStore& store, int index);

    std::string prefix_;
    std::vector<std::string> keys_;
    std::string unlisted_;
    enum class Kept : unsigned char { unread, owned, notOwned };
    std::vector<Kept> owned_;  // by index, as read at readAt_ from readFrom_
    const ProgressStore* readFrom_ = nullptr;
    std::uint64_t readAt_ = 0;
};

bool isOwned(const ProgressStore& store, ItemKeys& keys, int index);

// Item 0 is owned from the first start on: writes prefix + "0" = 1 when it reads 0.
void ownFirstItem(ProgressStore& store, std::string_view prefix);

// Shows each overlay exactly when its item is not owned. False when there are no overlays, so the
// caller leaves what depends on the tab (the buy button) as it was.
bool showLocks(const ProgressStore& store, const std::vector<Handle<GameObject>>& overlays,
               ItemKeys& keys);

// A saved selection read back for a list of count items: clamped into the list, so a saved file
// from a scene with more items never highlights (or sells) an item this scene does not have. An
// empty list leaves the index as it is.
int selectionWithin(int savedIndex, std::size_t count);

// Starts the "Close" animation of the Popup on the panel; a panel without one is left alone.
void closePopup(const Handle<GameObject>& panel);

// The ad actions of the scene; skipped when the scene has none.
void removeBanner(const Handle<ADHandler>& ads);
void showBanner(const Handle<ADHandler>& ads);

// Buys skinIndex for price coins when the balance covers it, writing in this order: the skin's
// ownership, the lowered balance, the selection. The balance is read afresh from the store
// first, so coins credited while the shop was open (rewarded ads on the menu) are neither lost
// nor overwritten; balance receives what the store holds afterwards. False, with nothing
// written, when the coins do not cover the price.
bool payForSkin(ProgressStore& store, int skinIndex, int price, int& balance);

// Opening a split-shop panel: shows it, closes the other panel's Popup if that panel is up, then
// the main menu's.
void openPanel(const Handle<GameObject>& panel, const Handle<GameObject>& otherPanel,
               const Handle<GameObject>& mainPanel);

// Back to the main menu from a shop panel: shows the menu, closes the panel's Popup and puts the
// banner up again.
void returnToMenu(const Handle<GameObject>& mainPanel, const Handle<GameObject>& shopPanel,
                  const Handle<ADHandler>& ads);

// The result panels after a purchase: the congratulation on success, else the apology.
void showPurchaseResult(const Handle<GameObject>& congratulation, const Handle<GameObject>& sorry,
                        bool bought);
void hidePurchaseResult(const Handle<GameObject>& congratulation, const Handle<GameObject>& sorry);

}  // namespace shopSteps

}  // namespace wakeline
