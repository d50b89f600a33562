#pragma once

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"

namespace wakeline {

// getComponentInChildren<T> for a behaviour that asks every frame: the answer is kept and looked
// up again only once the hierarchy changed (Runtime::hierarchyChanges), so it is always the one
// a fresh look-up would give.
template <class T>
class ChildLookup {
  public:
    T* find(const GameObject& from) {
        const std::uint64_t changes = from.scene().runtime().hierarchyChanges();
        if (!lookedUp_ || changes != lookedUpAt_ || from.id() != from_) {
            found_ = Handle<T>(from.getComponentInChildren<T>());
            lookedUp_ = true;
            lookedUpAt_ = changes;
            from_ = from.id();
        }
        return found_.get();
    }

  private:
    Handle<T> found_;
    ObjectId from_{};
    std::uint64_t lookedUpAt_ = 0;
    bool lookedUp_ = false;
};

}  // namespace wakeline
