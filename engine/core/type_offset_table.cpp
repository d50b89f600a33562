/*
 * Grows and fills the open-addressed table behind typeCast.
 */
#include "engine/core/type_offset_table.h"

namespace wakeline {

namespace {

constexpr std::size_t firstCapacity = 16;

}  // namespace

TypeOffsetTable::TypeOffsetTable() : entries_(firstCapacity), mask_(firstCapacity - 1) {}

void TypeOffsetTable::add(const std::type_info* type, std::ptrdiff_t offset) {
    // With 16 slots the ninth add doubles the table to 32, so find always meets a free slot to
    // stop at.
    if ((count_ + 1) * 2 > entries_.size()) {
        std::vector<Entry> old(entries_.size() * 2);
        old.swap(entries_);
        // The mask has to change before the entries are placed again, because slotOf uses it.
        mask_ = entries_.size() - 1;
        for (const Entry& entry : old) {
            if (entry.type != nullptr) {
                place(entry);
            }
        }
    }
    place(Entry{type, offset});
    ++count_;
}

void TypeOffsetTable::place(const Entry& entry) {
    std::size_t index = slotOf(entry.type);
    while (entries_[index].type != nullptr) {
        index = (index + 1) & mask_;
    }
    entries_[index] = entry;
}

}  // namespace wakeline
