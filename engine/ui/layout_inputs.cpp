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

template <class KeptValues, class Check>
bool LayoutInputs::eachValue(const Entry& entry, KeptValues& kept, Check check) {
    if (entry.kind == Kind::plain) {
        return true;  // passes its parent's rect on: nothing of its own is read
    }
    if (const RectTransform* rect = entry.rect) {
        if (!check(rect->anchoredPosition, kept.anchoredPosition) ||
            !check(rect->sizeDelta, kept.sizeDelta) || !check(rect->anchorMin, kept.anchorMin) ||
            !check(rect->anchorMax, kept.anchorMax) || !check(rect->pivot, kept.pivot)) {
            return false;
        }
    }
    const Transform& transform = *entry.transform;
    if (!check(transform.localPosition(), kept.localPosition) ||
        !check(transform.localScale(), kept.localScale)) {
        return false;
    }
    return entry.kind != Kind::canvas || check(transform.position(), kept.worldPosition);
}

void LayoutInputs::keepValues(Entry& entry) {
    eachValue(entry, entry.values, [](const auto& now, auto& kept) {
        kept = now;
        return true;
    });
}

LayoutInputs::Switch LayoutInputs::switchOf(const Behaviour& behaviour, bool isGraphic,
                                            std::size_t entry) {
    static constexpr bool notAGraphic = false;
    const bool* raycastTarget =
        isGraphic ? &static_cast<const Graphic&>(behaviour).raycastTarget : &notAGraphic;
    return Switch{&behaviour, raycastTarget, entry, behaviour.enabled(), *raycastTarget};
}

void LayoutInputs::recordSwitches(const WidgetPlacement& placement, std::size_t index, Entry& entry,
                                  bool appending) {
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
    for (std::size_t index = 0; index < placements.size(); ++index) {
        const WidgetPlacement& placement = placements[index];
        Entry entry;
        entry.object = placement.object->id();
        entry.componentCount = placement.object->components().size();
        entry.parent = links[index].parent;
        entry.transform = &placement.object->transform();
        entry.rect = placement.rectTransform;
        entry.kind = links[index].parent < 0              ? Kind::canvas
                     : placement.rectTransform != nullptr ? Kind::widget
                                                          : Kind::plain;
        entry.firstSwitch = switches_.size();
        recordSwitches(placement, index, entry, true);
        keepValues(entry);
        entries_.push_back(entry);
    }
}

void LayoutInputs::recordEntries(std::size_t first, std::size_t last,
                                 const std::vector<WidgetPlacement>& placements) {
    for (std::size_t index = first; index < last; ++index) {
        Entry& entry = entries_[index];
        keepValues(entry);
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
    if (!recorded_ || screenWidth_ != runtime.screenWidth() ||
        screenHeight_ != runtime.screenHeight() || gathered.size() != entries_.size()) {
        return false;
    }
    for (std::size_t index = 0; index < gathered.size(); ++index) {
        const Entry& entry = entries_[index];
        const GameObject& object = *gathered[index].object;
        if (object.id() != entry.object || links[index].parent != entry.parent ||
            object.components().size() != entry.componentCount) {
            return false;
        }
    }
    hierarchyChanges_ = runtime.hierarchyChanges();
    return true;
}

std::size_t LayoutInputs::nextChanged(std::size_t first) const {
    if (first >= entries_.size()) {
        return entries_.size();
    }
    // The switches of the entries from first on lie together, in entry order: one flat run over
    // them finds the first entry whose switch changed, and only the entries before it need their
    // values compared.
    std::size_t changed = entries_.size();
    for (std::size_t at = entries_[first].firstSwitch; at < switches_.size(); ++at) {
        const Switch& recorded = switches_[at];
        if ((recorded.behaviour->enabled() != recorded.enabled) |
            (*recorded.raycastTargetNow != recorded.raycastTarget)) {
            changed = recorded.entry;
            break;
        }
    }
    const auto same = [](const auto& now, const auto& kept) { return sameBits(now, kept); };
    for (std::size_t index = first; index < changed; ++index) {
        if (!eachValue(entries_[index], entries_[index].values, same)) {
            return index;
        }
    }
    return changed;
}

}  // namespace wakeline
