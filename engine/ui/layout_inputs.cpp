#include "engine/ui/layout_inputs.h"

#include <cassert>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/type_cast.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/same_bits.h"

namespace wakeline {

LayoutInputs::Values LayoutInputs::valuesOf(const Entry& entry) {
    Values values{};
    if (entry.kind == Kind::plain) {
        return values;  // passes its parent's rect on: nothing of its own is read
    }
    if (entry.rect != nullptr) {
        values.anchorMin = entry.rect->anchorMin;
        values.anchorMax = entry.rect->anchorMax;
        values.pivot = entry.rect->pivot;
        values.sizeDelta = entry.rect->sizeDelta;
        values.anchoredPosition = entry.rect->anchoredPosition;
    }
    values.localPosition = entry.transform->localPosition();
    values.localScale = entry.transform->localScale();
    if (entry.kind == Kind::canvas) {
        values.worldPosition = entry.transform->position();
    }
    return values;
}

bool LayoutInputs::sameValues(const Values& a, const Values& b) {
    return sameBits(a.anchorMin, b.anchorMin) && sameBits(a.anchorMax, b.anchorMax) &&
           sameBits(a.pivot, b.pivot) && sameBits(a.sizeDelta, b.sizeDelta) &&
           sameBits(a.anchoredPosition, b.anchoredPosition) &&
           sameBits(a.localPosition, b.localPosition) && sameBits(a.localScale, b.localScale) &&
           sameBits(a.worldPosition, b.worldPosition);
}

LayoutInputs::Switch LayoutInputs::switchOf(const Behaviour& behaviour) {
    const auto* graphic = typeCast<const Graphic>(&behaviour);
    return Switch{&behaviour, graphic, behaviour.enabled(),
                  graphic != nullptr && graphic->raycastTarget};
}

void LayoutInputs::recordSwitches(const WidgetPlacement& placement, Entry& entry, bool appending) {
    std::size_t at = entry.firstSwitch;
    for (const auto& component : placement.object->components()) {
        const auto* behaviour = typeCast<const Behaviour>(component.get());
        if (behaviour == nullptr || (typeCast<const Graphic>(behaviour) == nullptr &&
                                     typeCast<const RectMask>(behaviour) == nullptr &&
                                     typeCast<const PointerTarget>(behaviour) == nullptr)) {
            continue;
        }
        if (appending) {
            switches_.push_back(switchOf(*behaviour));
        } else {
            assert(at < entry.endSwitch && "an entry laid out again gained a component");
            switches_[at] = switchOf(*behaviour);
        }
        ++at;
    }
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
        entry.transform = &placement.object->transform();
        entry.rect = placement.rectTransform;
        entry.kind = links[index].parent < 0              ? Kind::canvas
                     : placement.rectTransform != nullptr ? Kind::widget
                                                          : Kind::plain;
        entry.firstSwitch = switches_.size();
        recordSwitches(placement, entry, true);
        entry.values = valuesOf(entry);
        entries_.push_back(entry);
    }
}

void LayoutInputs::recordEntries(std::size_t first, std::size_t last,
                                 const std::vector<WidgetPlacement>& placements) {
    for (std::size_t index = first; index < last; ++index) {
        Entry& entry = entries_[index];
        entry.values = valuesOf(entry);
        recordSwitches(placements[index], entry, false);
    }
}

bool LayoutInputs::treeChanged(const Runtime& runtime) const {
    return !recorded_ || hierarchyChanges_ != runtime.hierarchyChanges() ||
           screenWidth_ != runtime.screenWidth() || screenHeight_ != runtime.screenHeight();
}

bool LayoutInputs::entryChanged(std::size_t index) const {
    const Entry& entry = entries_[index];
    for (std::size_t at = entry.firstSwitch; at < entry.endSwitch; ++at) {
        const Switch& recorded = switches_[at];
        if (recorded.behaviour->enabled() != recorded.enabled ||
            (recorded.graphic != nullptr &&
             recorded.graphic->raycastTarget != recorded.raycastTarget)) {
            return true;
        }
    }
    return !sameValues(valuesOf(entry), entry.values);
}

}  // namespace wakeline
