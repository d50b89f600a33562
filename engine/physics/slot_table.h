#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <vector>

namespace wakeline {

// Values kept in numbered slots, handed out as handles of index and generation (see
// PhysicsHandle). Freed slots are reused last-freed first, so the same calls give the same
// handles. Generations start at 1: a default handle names nothing.
template <typename Value, typename Handle>
class SlotTable {
  public:
    Handle insert(Value value) {
        std::uint32_t index;
        if (free_.empty()) {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            index = free_.back();
            free_.pop_back();
        }
        slots_[index].value.emplace(std::move(value));
        ++size_;
        return Handle{index, slots_[index].generation};
    }

    void erase(Handle handle) {
        assert(contains(handle) && "the handle is empty or stale");
        Slot& slot = slots_[handle.index];
        slot.value.reset();
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        free_.push_back(handle.index);
        --size_;
    }

    bool contains(Handle handle) const {
        return handle.index < slots_.size() &&
               slots_[handle.index].generation == handle.generation &&
               slots_[handle.index].value.has_value();
    }

    Value& at(Handle handle) {
        assert(contains(handle) && "the handle is empty or stale");
        return *slots_[handle.index].value;
    }

    const Value& at(Handle handle) const {
        assert(contains(handle) && "the handle is empty or stale");
        return *slots_[handle.index].value;
    }

    int size() const { return size_; }

    // Visits the live values in slot order: fn(Handle, Value&).
    template <typename Fn>
    void forEach(Fn&& fn) {
        for (std::uint32_t index = 0; index < slots_.size(); ++index) {
            if (slots_[index].value) {
                fn(Handle{index, slots_[index].generation}, *slots_[index].value);
            }
        }
    }

  private:
    struct Slot {
        std::optional<Value> value;
        std::uint32_t generation = 1;
    };

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    int size_ = 0;
};

}  // namespace wakeline
