#pragma once

#include <cassert>
#include <vector>

namespace wakeline {

// Items in the order they joined, taken out in constant time: each item keeps its place in the
// list (the member slot, -1 while out), a removed item leaves a hole that forEach skips, and the
// holes are squeezed out, order kept, once they make up half the list. Not changed while
// forEach runs.
template <typename Item, int Item::*slot>
class JoinOrderList {
  public:
    void push(Item& item) {
        assert(item.*slot == -1 && "the item is already in a list");
        item.*slot = static_cast<int>(items_.size());
        items_.push_back(&item);
    }

    void erase(Item& item) {
        const int at = item.*slot;
        assert(at >= 0 && items_[at] == &item && "the item is not in this list");
        items_[at] = nullptr;
        item.*slot = -1;
        ++holes_;
        if (2 * holes_ >= static_cast<int>(items_.size())) {
            squeeze();
        }
    }

    bool contains(const Item& item) const { return item.*slot != -1; }

    int size() const { return static_cast<int>(items_.size()) - holes_; }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (Item* item : items_) {
            if (item != nullptr) {
                visit(*item);
            }
        }
    }

  private:
    void squeeze() {
        int kept = 0;
        for (Item* item : items_) {
            if (item != nullptr) {
                item->*slot = kept;
                items_[kept++] = item;
            }
        }
        items_.resize(kept);
        holes_ = 0;
    }

    std::vector<Item*> items_;
    int holes_ = 0;
};

}  // namespace wakeline
