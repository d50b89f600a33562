#pragma once

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"

namespace wakeline {

// A component look-up for a behaviour that asks every frame: the answer is kept and looked up
// again only once the hierarchy changed (Runtime::hierarchyChanges, which also counts added
// components), so it is always the one a fresh look-up would give. ChildLookup is
// getComponentInChildren<T>, ComponentLookup is getComponent<T> on the object alone.
template <class T, bool inChildren>
class KeptLookup {
  public:
    T* find(const GameObject& from, bool includeInactive = false) {
        const std::uint64_t changes = from.scene().runtime().hierarchyChanges();
        if (!lookedUp_ || changes != lookedUpAt_ || from.id() != from_ ||
            includeInactive != includeInactive_) {
            if constexpr (inChildren) {
                found_ = Handle<T>(from.getComponentInChildren<T>(includeInactive));
            } else {
                found_ = Handle<T>(from.getComponent<T>());
            }
            lookedUp_ = true;
            lookedUpAt_ = changes;
            from_ = from.id();
            includeInactive_ = includeInactive;
        }
        return found_.get();
    }

  private:
    Handle<T> found_;
    ObjectId from_{};
    std::uint64_t lookedUpAt_ = 0;
    bool lookedUp_ = false;
    bool includeInactive_ = false;
};

template <class T>
using ChildLookup = KeptLookup<T, true>;
template <class T>
using ComponentLookup = KeptLookup<T, false>;

}  // namespace wakeline
