#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace wakeline {

// What typeCast has worked out for one target type: for each most-derived type met so far, the
// distance from the object's address to the target's. Keyed by the type_info object itself
// (one per type in the program), so a look-up is a pointer hash and compare, never a name
// compare. Open addressing in a power-of-two table at most half full: a hit costs a handful of
// instructions where a standard hash map's modulo and node walk cost several times that.
class TypeOffsetTable {
  public:
    static constexpr std::ptrdiff_t unknown = PTRDIFF_MAX;  // not worked out yet

    TypeOffsetTable();

    std::ptrdiff_t find(const std::type_info* type) const {
        for (std::size_t index = slotOf(type);; index = (index + 1) & mask_) {
            const Entry& entry = entries_[index];
            if (entry.type == type) {
                return entry.offset;
            }
            if (entry.type == nullptr) {
                return unknown;
            }
        }
    }
    // Keeps the offset of a type not yet in the table.
    void add(const std::type_info* type, std::ptrdiff_t offset);

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = unknown;
    };
    // Into the first free slot from the type's own.
    void place(const Entry& entry);
    std::size_t slotOf(const std::type_info* type) const {
        // Fibonacci hashing: type_info objects sit close together, the high bits spread them.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40) & mask_;
    }

    std::vector<Entry> entries_;
    std::size_t mask_;
    std::size_t count_ = 0;
};

}  // namespace wakeline
