/*
 * Moves a full component list to a heap array of twice the capacity: 3 becomes 6, then 12.
 */
#include "engine/core/owned_components.h"

#include <utility>

#include "engine/core/game_object.h"  // ComponentDelete

namespace wakeline {

void OwnedComponents::grow() {
    const std::size_t capacity = capacity_ * 2;
    auto larger = std::make_unique<OwnedComponent[]>(capacity);
    for (std::size_t index = 0; index < size_; ++index) {
        larger[index] = std::move(data_[index]);
    }
    // Frees the previous heap array, so the entries must have been moved out by now.
    onHeap_ = std::move(larger);
    data_ = onHeap_.get();
    capacity_ = capacity;
}

}  // namespace wakeline
