#include "engine/core/handle.h"

namespace wakeline {

ObjectId ObjectRegistry::add(Object* object) {
    std::uint32_t index = firstFree_;
    if (index != noSlot) {
        firstFree_ = slots_[index].nextFree;
        --freeCount_;
    } else {
        index = addSlot();
    }
    Slot& slot = slots_[index];
    slot.object = object;
    return ObjectId{index, slot.generation};
}

// Out of line, so that the common case above (a freed slot taken again) saves and restores no
// registers for the table's growth.
[[gnu::noinline]] std::uint32_t ObjectRegistry::addSlot() {
    slots_.emplace_back();
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

void ObjectRegistry::remove(ObjectId id) {
    if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) {
        return;
    }
    Slot& slot = slots_[id.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    slot.nextFree = firstFree_;
    firstFree_ = id.index;
    ++freeCount_;
}

}  // namespace wakeline
