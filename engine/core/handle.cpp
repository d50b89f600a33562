#include "engine/core/handle.h"

namespace wakeline {

ObjectId ObjectRegistry::add(Object* object) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    return ObjectId{index, slots_[index].generation};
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
    freeSlots_.push_back(id.index);
}

}  // namespace wakeline
