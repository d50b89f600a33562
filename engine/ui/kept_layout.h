#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/rect.h"
#include "engine/ui/layout_inputs.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {

class GameObject;
class Runtime;

// The interface layout kept from frame to frame, with the list of the widgets that catch the
// pointer. refresh() lays out again only what changed since the last time (see LayoutInputs): a
// new tree is laid out whole, a widget whose own values changed is laid out again with what is
// below it, and a frame in which nothing changed costs a compare of the inputs and writes nothing.
class KeptLayout {
  public:
    // Brings the layout up to date; true when anything was laid out again.
    bool refresh(const Runtime& runtime);
    // Forgets the layout: the next refresh lays out everything.
    void forget() { inputs_.forget(); }

    // The placements as of the last refresh, in drawing order. Transient: the pointers are valid
    // until objects are removed at the end of a frame, so read them only after a refresh.
    const std::vector<WidgetPlacement>& placements() const { return placements_; }
    // The topmost raycast target whose rect (and clip) holds the point; null for none.
    GameObject* topmostTargetAt(Vector2 screenPoint) const;
    // Goes up whenever a refresh changed anything.
    std::uint64_t revision() const { return revision_; }

  private:
    struct Target {
        Rect screenRect;
        std::optional<Rect> clip;
        GameObject* object = nullptr;
    };
    static constexpr std::size_t noTarget = static_cast<std::size_t>(-1);
    // The hierarchy changed, but maybe not the interface's part of it: true when the kept tree
    // still holds.
    bool keepsTree(const Runtime& runtime);
    void collectTargets();
    // Brings the targets of the placements [first, last) up to date; false when one of them
    // became or stopped being a target, and only collecting them again will do.
    bool updateTargets(std::size_t first, std::size_t last);

    std::vector<WidgetPlacement> placements_;
    std::vector<UiLayout::Link> links_;
    std::vector<Target> targets_;        // in drawing order, like the placements
    std::vector<std::size_t> targetOf_;  // placement for placement: its target, or noTarget
    // What keepsTree gathered, kept for its capacity; a tree that did change is laid out from it.
    std::vector<WidgetPlacement> gathered_;
    std::vector<UiLayout::Link> gatheredLinks_;
    LayoutInputs inputs_;
    std::uint64_t revision_ = 0;
};

}  // namespace wakeline
