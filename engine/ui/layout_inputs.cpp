/*
 * Records the values an interface layout was computed from and finds the first entry whose values
 * have changed. recordTree fills three parallel stores: entries_, one per placement, and the flat
 * switches_ and watches_, into which each entry holds offsets. recordEntries rewrites values in
 * place and nextChanged compares them with the live components. The stored pointers lead straight
 * into those components, so treeChanged, and keepTreeIfSame where needed, must have confirmed the
 * tree before nextChanged is called.
 */
#include "engine/ui/layout_inputs.h"

#include <cassert>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/same_bits.h"
#include "engine/ui/component_roles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

// KeptWatch is a const Watch when nextChanged compares and a mutable one when keepValues stores. A
// new value that placement depends on has to be listed here, or its changes go unseen.
template <class KeptWatch, class Check>
bool LayoutInputs::eachValue(KeptWatch& watch, Check check) {
    if (const RectTransform* rect = watch.rect) {
        if (!check(rect->anchoredPosition, watch.anchoredPosition) ||
            !check(rect->sizeDelta, watch.sizeDelta) || !check(rect->anchorMin, watch.anchorMin) ||
            !check(rect->anchorMax, watch.anchorMax) || !check(rect->pivot, watch.pivot)) {
            return false;
        }
    }
    // Checked for a canvas without a rect too, where it is the only value.
    return check(watch.transform->worldChangeCount(), watch.transformChanges);
}

void LayoutInputs::keepValues(Watch& watch) {
    // The count moves on a write only once the world placement was read since the last one:
    // read it now, so that the next write shows.
    watch.transform->position();
    eachValue(watch, [](const auto& now, auto& kept) {
        kept = now;
        return true;
    });
}

LayoutInputs::Switch LayoutInputs::switchOf(const Behaviour& behaviour, bool isGraphic,
                                            std::size_t entry) {
    // Static because the Switch keeps its address after this call returns. For a graphic the
    // address is that of the component's own field, so later reads see the live value.
    static constexpr bool notAGraphic = false;
    const bool* raycastTarget =
        isGraphic ? &static_cast<const Graphic&>(behaviour).raycastTarget : &notAGraphic;
    return Switch{&behaviour, raycastTarget, entry, behaviour.enabled(), *raycastTarget};
}

void LayoutInputs::recordSwitches(const WidgetPlacement& placement, std::size_t index, Entry& entry,
                                  bool appending) {
    // When appending, firstSwitch equals switches_.size(), so at follows the pushes: an entry
    // starting at 4 with two matching components fills 4 and 5 and ends at 6, where the next one
    // starts. In place, the same components in the same order land on their old slots.
    std::size_t at = entry.firstSwitch;
    for (const auto& component : placement.object->components()) {
        const ComponentRoles& roles = componentRolesOf(*component);
        if (!roles.behaviour || !(roles.graphic || roles.rectMask || roles.pointerTarget)) {
            continue;
        }
        // The roles say it is a behaviour, so the cast only names it.
        const Switch recorded =
            switchOf(static_cast<const Behaviour&>(*component), roles.graphic, index);
        if (appending) {
            switches_.push_back(recorded);
        } else {
            assert(at < entry.endSwitch && "an entry laid out again gained a component");
            switches_[at] = recorded;
        }
        ++at;
    }
    // The switches of all entries lie together, with no gaps between entries.
    assert((appending || at == entry.endSwitch) && "an entry laid out again lost a component");
    entry.endSwitch = at;
}

void LayoutInputs::recordTree(const Runtime& runtime,
                              const std::vector<WidgetPlacement>& placements,
                              const std::vector<UiLayout::Link>& links) {
    recorded_ = true;
    hierarchyChanges_ = runtime.hierarchyChanges();
    screenWidth_ = runtime.screenWidth();
    screenHeight_ = runtime.screenHeight();
    entries_.clear();
    switches_.clear();
    watches_.clear();
    for (std::size_t index = 0; index < placements.size(); ++index) {
        const WidgetPlacement& placement = placements[index];
        Entry entry;
        entry.object = placement.object->id();
        // Counts all components, not just those with switches, so that keepTreeIfSame notices any
        // addition.
        entry.componentCount = placement.object->components().size();
        entry.parent = links[index].parent;
        entry.firstSwitch = switches_.size();
        recordSwitches(placement, index, entry, true);
        entry.firstWatch = watches_.size();
        // A plain object inside a canvas passes its parent's rect on: nothing of its own is read.
        entry.watched = entry.parent < 0 || placement.rectTransform != nullptr;
        if (entry.watched) {
            Watch& watch = watches_.emplace_back();
            watch.rect = placement.rectTransform;
            watch.transform = &placement.object->transform();
            watch.entry = index;
            keepValues(watch);
        }
        entries_.push_back(entry);
    }
}

void LayoutInputs::recordEntries(std::size_t first, std::size_t last,
                                 const std::vector<WidgetPlacement>& placements) {
    for (std::size_t index = first; index < last; ++index) {
        Entry& entry = entries_[index];
        // The watch's pointers and position stay as they are; only its values are read again. This
        // relies on the tree being the one recordTree saw.
        if (entry.watched) {
            keepValues(watches_[entry.firstWatch]);
        }
        recordSwitches(placements[index], index, entry, false);
    }
}

bool LayoutInputs::treeChanged(const Runtime& runtime) const {
    return !recorded_ || hierarchyChanges_ != runtime.hierarchyChanges() ||
           screenWidth_ != runtime.screenWidth() || screenHeight_ != runtime.screenHeight();
}

bool LayoutInputs::keepTreeIfSame(const Runtime& runtime,
                                  const std::vector<WidgetPlacement>& gathered,
                                  const std::vector<UiLayout::Link>& links) {
    // The size test also keeps entries_[index] in range in the loop below.
    if (!recorded_ || screenWidth_ != runtime.screenWidth() ||
        screenHeight_ != runtime.screenHeight() || gathered.size() != entries_.size()) {
        return false;
    }
    for (std::size_t index = 0; index < gathered.size(); ++index) {
        const Entry& entry = entries_[index];
        const GameObject& object = *gathered[index].object;
        // Order matters as well: the same objects in another sequence fail at the first index
        // where the ids differ.
        if (object.id() != entry.object || links[index].parent != entry.parent ||
            object.components().size() != entry.componentCount) {
            return false;
        }
    }
    // Without taking over the new count, treeChanged would go on saying yes and the interface
    // would be gathered again at each refresh.
    hierarchyChanges_ = runtime.hierarchyChanges();
    return true;
}

std::size_t LayoutInputs::nextChanged(std::size_t first) const {
    // A caller passes the end of the subtree it has just laid out, which for the last one is the
    // entry count itself.
    if (first >= entries_.size()) {
        return entries_.size();
    }
    // The switches of the entries from first on lie together, in entry order: one flat run over
    // them finds the first entry whose switch changed, and only the entries before it need their
    // values compared.
    std::size_t changed = entries_.size();
    // An entry without switches has the offset where the next entry's begin, so the run starts in
    // the right place for it too.
    for (std::size_t at = entries_[first].firstSwitch; at < switches_.size(); ++at) {
        const Switch& recorded = switches_[at];
        // The single | evaluates both comparisons and leaves one branch per switch.
        if ((recorded.behaviour->enabled() != recorded.enabled) |
            (*recorded.raycastTargetNow != recorded.raycastTarget)) {
            changed = recorded.entry;
            break;
        }
    }
    // Comparing bits rather than with == lets a stored NaN match itself; otherwise its widget
    // would be laid out again at each refresh.
    const auto same = [](const auto& now, const auto& kept) { return sameBits(now, kept); };
    // Watches at or after the changed switch cannot give an earlier answer. With a switch changed
    // in entry 7, only watches of entries before 7 are compared: a difference in entry 3 returns
    // 3, none returns 7.
    for (std::size_t at = entries_[first].firstWatch;
         at < watches_.size() && watches_[at].entry < changed; ++at) {
        if (!eachValue(watches_[at], same)) {
            return watches_[at].entry;
        }
    }
    return changed;
}

}  // namespace wakeline
