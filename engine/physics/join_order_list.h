#pragma once

#include <cassert>
#include <span>
#include <vector>

namespace wakeline {

// Nothing kept beside the items.
struct NoRowData {};

// Items in the order they joined, taken out in constant time: each item keeps its place in the
// list (the member slot, -1 while out), a removed item leaves a hole that forEach skips, and the
// holes are squeezed out, order kept, once they make up half the list. Not changed while
// forEach runs. Each item may carry data of the list's own beside it (RowData), which a scan
// reads from the list without reaching for the item.
template <typename Item, int Item::*slot, typename RowData = NoRowData>
class JoinOrderList {
  public:
    struct Row {
        Item* item;
        [[no_unique_address]] RowData data;
    };

    void push(Item& item, RowData data = {}) {
        assert(item.*slot == -1 && "the item is already in a list");
        item.*slot = static_cast<int>(rows_.size());
        rows_.push_back({&item, data});
    }

    void erase(Item& item) {
        const int at = item.*slot;
        assert(at >= 0 && rows_[at].item == &item && "the item is not in this list");
        rows_[at].item = nullptr;
        item.*slot = -1;
        ++holes_;
        if (2 * holes_ >= static_cast<int>(rows_.size())) {
            squeeze();
        }
    }

    bool contains(const Item& item) const { return item.*slot != -1; }

    int size() const { return static_cast<int>(rows_.size()) - holes_; }

    RowData& dataOf(const Item& item) {
        assert(contains(item) && rows_[item.*slot].item == &item && "the item is not in this list");
        return rows_[item.*slot].data;
    }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Row& row : rows_) {
            if (row.item != nullptr) {
                visit(*row.item);
            }
        }
    }

    // Every row in order, with no holes among them: for scans that look at each row every step.
    std::span<Row> squeezedRows() {
        if (holes_ != 0) {
            squeeze();
        }
        return rows_;
    }

  private:
    void squeeze() {
        int kept = 0;
        for (const Row& row : rows_) {
            if (row.item != nullptr) {
                row.item->*slot = kept;
                rows_[kept++] = row;
            }
        }
        rows_.resize(kept);
        holes_ = 0;
    }

    std::vector<Row> rows_;
    int holes_ = 0;
};

}  // namespace wakeline
