#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace wakeline {

// When a kept answer about an object was found: it stands while the object is the same and the
// hierarchy has not changed since (Runtime::hierarchyChanges, which also counts added components
// and renames), so it is always the one a fresh look-up would give.
class HierarchyStamp {
  public:
    bool stands(const GameObject& from) const {
        return taken_ && from.id() == from_ &&
               from.scene().runtime().hierarchyChanges() == changes_;
    }
    void take(const GameObject& from) {
        taken_ = true;
        from_ = from.id();
        changes_ = from.scene().runtime().hierarchyChanges();
    }

  private:
    ObjectId from_{};
    std::uint64_t changes_ = 0;
    bool taken_ = false;
};

// A component look-up for a behaviour that asks every frame, kept while its stamp stands.
// ChildLookup is getComponentInChildren<T>, ComponentLookup is getComponent<T> on the object alone.
template <class T, bool inChildren>
class KeptLookup {
  public:
    T* find(const GameObject& from, bool includeInactive = false) {
        if (!stamp_.stands(from) || includeInactive != includeInactive_) {
            if constexpr (inChildren) {
                found_ = Handle<T>(from.getComponentInChildren<T>(includeInactive));
            } else {
                found_ = Handle<T>(from.getComponent<T>());
            }
            stamp_.take(from);
            includeInactive_ = includeInactive;
        }
        return found_.get();
    }

  private:
    Handle<T> found_;
    HierarchyStamp stamp_;
    bool includeInactive_ = false;
};

// A transform found by one path under another (Transform::find), kept the same way: a path walk
// compares names all the way down. Each keeper serves a single path.
class PathLookup {
  public:
    const Transform* find(const Transform& from, std::string_view path) {
        if (!stamp_.stands(from.gameObject())) {
            found_ = Handle<Transform>(from.find(path));
            stamp_.take(from.gameObject());
        }
        return found_.get();
    }

  private:
    Handle<Transform> found_;
    HierarchyStamp stamp_;
};

template <class T>
using ChildLookup = KeptLookup<T, true>;
template <class T>
using ComponentLookup = KeptLookup<T, false>;

}  // namespace wakeline
