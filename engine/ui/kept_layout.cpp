#include "engine/ui/kept_layout.h"

#include "engine/core/runtime.h"

namespace wakeline {

bool KeptLayout::refresh(const Runtime& runtime) {
    if (inputs_.treeChanged(runtime) && !keepsTree(runtime)) {
        // The tree just gathered is the one to lay out: nothing changed it since.
        placements_.swap(gathered_);
        links_.swap(gatheredLinks_);
        UiLayout::layOutAgain(runtime, 0, placements_.size(), placements_, links_);
        inputs_.recordTree(runtime, placements_, links_);
        collectTargets();
        ++revision_;
        return true;
    }
    bool changed = false;
    bool targetsChanged = false;
    for (std::size_t index = inputs_.nextChanged(0); index < placements_.size();) {
        // What is below a widget depends on it; nothing after its subtree does.
        const std::size_t end = links_[index].subtreeEnd;
        UiLayout::layOutAgain(runtime, index, end, placements_, links_);
        inputs_.recordEntries(index, end, placements_);
        targetsChanged = !updateTargets(index, end) || targetsChanged;
        changed = true;
        index = inputs_.nextChanged(end);
    }
    if (targetsChanged) {
        collectTargets();
    }
    revision_ += changed ? 1 : 0;
    return changed;
}

bool KeptLayout::keepsTree(const Runtime& runtime) {
    // Most hierarchy changes are in the world (coins, obstacles, effects); finding the
    // interface's objects costs a small part of placing them all again.
    UiLayout::gather(runtime, gathered_, gatheredLinks_);
    return inputs_.keepTreeIfSame(runtime, gathered_, gatheredLinks_);
}

void KeptLayout::collectTargets() {
    targets_.clear();
    targetOf_.assign(placements_.size(), noTarget);
    for (std::size_t index = 0; index < placements_.size(); ++index) {
        const WidgetPlacement& placement = placements_[index];
        if (placement.raycastTarget) {
            targetOf_[index] = targets_.size();
            targets_.push_back(Target{placement.screenRect, placement.clip, placement.object});
        }
    }
}

bool KeptLayout::updateTargets(std::size_t first, std::size_t last) {
    for (std::size_t index = first; index < last; ++index) {
        const WidgetPlacement& placement = placements_[index];
        if (placement.raycastTarget != (targetOf_[index] != noTarget)) {
            return false;  // one more or one less: the list is made again
        }
        if (placement.raycastTarget) {
            Target& target = targets_[targetOf_[index]];
            target.screenRect = placement.screenRect;
            target.clip = placement.clip;
        }
    }
    return true;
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
