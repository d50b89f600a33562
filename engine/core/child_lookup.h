#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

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

// A transform found by its path under another (Transform::find), kept the same way: a path walk
// compares names all the way down, and a rename counts as a hierarchy change.
class PathLookup {
  public:
    const Transform* find(const Transform& from, std::string_view path) {
        const std::uint64_t changes = from.gameObject().scene().runtime().hierarchyChanges();
        if (!lookedUp_ || changes != lookedUpAt_ || from.id() != from_) {
            found_ = Handle<Transform>(from.find(path));
            lookedUp_ = true;
            lookedUpAt_ = changes;
            from_ = from.id();
        }
        return found_.get();
    }

  private:
    Handle<Transform> found_;
    ObjectId from_{};
    std::uint64_t lookedUpAt_ = 0;
    bool lookedUp_ = false;
};

template <class T>
using ChildLookup = KeptLookup<T, true>;
template <class T>
using ComponentLookup = KeptLookup<T, false>;

}  // namespace wakeline
