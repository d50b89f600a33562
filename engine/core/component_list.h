#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace wakeline {

// The components an engine system drives every frame (animators, audio sources, particle
// systems), in the order they were added. Components add themselves when enabled and remove
// themselves when disabled. Both are safe while forEach runs, as the components' own callbacks
// may switch others (or themselves) on and off: one removed is skipped from then on, one added
// waits for the next forEach. A component destroyed without removing itself is skipped too.
template <class T>
class ComponentList {
  public:
    void add(T& component) { entries_.emplace_back(&component); }

    void remove(T& component) {
        auto found = std::find(entries_.begin(), entries_.end(), &component);
        if (found == entries_.end()) {
            return;
        }
        if (visiting_ > 0) {
            found->reset();
        } else {
            entries_.erase(found);
        }
    }

    template <class Visit>
    void forEach(Visit&& visit) {
        ++visiting_;
        const std::size_t count = entries_.size();
        for (std::size_t index = 0; index < count; ++index) {
            if (T* component = entries_[index].get()) {
                visit(*component);
            }
        }
        if (--visiting_ == 0) {
            std::erase_if(entries_, [](const Handle<T>& entry) { return !entry; });
        }
    }

    // The components added and still there.
    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(
            entries_.begin(), entries_.end(), [](const Handle<T>& entry) { return bool(entry); }));
    }

  private:
    std::vector<Handle<T>> entries_;
    int visiting_ = 0;
};

}  // namespace wakeline
