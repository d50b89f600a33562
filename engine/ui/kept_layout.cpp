#include "engine/ui/kept_layout.h"

#include "engine/core/runtime.h"

namespace wakeline {

bool KeptLayout::refresh(const Runtime& runtime) {
    if (inputs_.treeChanged(runtime)) {
        UiLayout::layOut(runtime, placements_, links_);
        inputs_.recordTree(runtime, placements_, links_);
    } else {
        bool changed = false;
        for (std::size_t index = 0; index < placements_.size();) {
            if (!inputs_.entryChanged(index)) {
                ++index;
                continue;
            }
            // What is below a widget depends on it; nothing after its subtree does.
            const std::size_t end = links_[index].subtreeEnd;
            UiLayout::layOutAgain(runtime, index, end, placements_, links_);
            inputs_.recordEntries(index, end, placements_);
            changed = true;
            index = end;
        }
        if (!changed) {
            return false;
        }
    }
    collectTargets();
    ++revision_;
    return true;
}

void KeptLayout::collectTargets() {
    targets_.clear();
    for (const WidgetPlacement& placement : placements_) {
        if (placement.raycastTarget) {
            targets_.push_back(Target{placement.screenRect, placement.clip, placement.object});
        }
    }
}

GameObject* KeptLayout::topmostTargetAt(Vector2 screenPoint) const {
    for (auto at = targets_.rbegin(); at != targets_.rend(); ++at) {
        if (at->screenRect.contains(screenPoint) &&
            (!at->clip || at->clip->contains(screenPoint))) {
            return at->object;
        }
    }
    return nullptr;
}

}  // namespace wakeline
