#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/vector2.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {

class Behaviour;
class Graphic;
class RectTransform;
class Runtime;
class Transform;

// What a kept interface layout was computed from, entry for entry with its placements, so that
// a frame can tell cheaply whether laying out again would give anything new, and where.
//
// Two kinds of input. The tree: which objects are laid out, in which order, with which
// components, on which screen; it is checked through the runtime's hierarchy change count
// (objects created, destroyed, re-parented, reordered, activated or deactivated, given a
// component) and the screen size. Each entry's own values: its rect, the enabled states of its
// graphics, masks and pointer widgets, whether its graphics catch the pointer; they are compared
// with what was read, bit for bit, so a write by any path (game code setting a field, reflection
// from content or an input script, an animation clip) shows without the writer having to say so.
// Its Transform (local position and scale, a canvas's place on screen) is checked through the
// Transform's own change count, which every write goes through; a rotation moves the count too,
// and costs no more than laying the widget out again to the same place. Texts are not inputs: the
// layout reads no text, and the draw list reads them afresh.
class LayoutInputs {
  public:
    // Takes down the inputs of a whole new layout.
    void recordTree(const Runtime& runtime, const std::vector<WidgetPlacement>& placements,
                    const std::vector<UiLayout::Link>& links);
    // Takes down again the values of the entries [first, last), laid out again in place.
    void recordEntries(std::size_t first, std::size_t last,
                       const std::vector<WidgetPlacement>& placements);
    // The tree may differ from the one recorded (the hierarchy changed somewhere, or the
    // screen), or none was.
    bool treeChanged(const Runtime& runtime) const;
    // After treeChanged: true when the hierarchy changed only outside the interface, so that
    // gathered (UiLayout::gather) holds the recorded objects, under the same parents, each with
    // the components it had (an object's components are only ever added, and each addition is
    // a hierarchy change), on the same screen. The recorded tree then stands for the runtime's
    // present one, and treeChanged says no until the hierarchy changes again.
    bool keepTreeIfSame(const Runtime& runtime, const std::vector<WidgetPlacement>& gathered,
                        const std::vector<UiLayout::Link>& links);
    // The first entry from first on whose own values differ from those recorded, or the entry
    // count when none does (asked only while the tree is the same, which keeps the objects the
    // entries point to alive).
    std::size_t nextChanged(std::size_t first) const;
    // The next treeChanged says yes.
    void forget() { recorded_ = false; }

  private:
    struct Entry {
        ObjectId object;
        std::size_t componentCount = 0;
        int parent = -1;
        std::size_t firstSwitch = 0;
        std::size_t endSwitch = 0;
        // Its watch, or the next entry's when it has none (a plain object passes its parent's
        // rect on and has nothing of its own that is read).
        std::size_t firstWatch = 0;
        bool watched = false;
    };
    // The values of a canvas or a widget that its placement depends on, packed apart from the
    // rest so that a frame's check walks one short array.
    struct Watch {
        const RectTransform* rect = nullptr;  // a canvas may have none
        const Transform* transform = nullptr;
        std::size_t entry = 0;
        std::uint32_t transformChanges = 0;
        Vector2 anchorMin;
        Vector2 anchorMax;
        Vector2 pivot;
        Vector2 sizeDelta;
        Vector2 anchoredPosition;
    };
    // A component whose state decides a placement's clip or whether it catches the pointer.
    struct Switch {
        const Behaviour* behaviour = nullptr;
        // The graphic's raycastTarget when the component is a graphic, else a constant false:
        // read without a test either way.
        const bool* raycastTargetNow = nullptr;
        std::size_t entry = 0;
        bool enabled = false;
        bool raycastTarget = false;
    };

    // Calls check(value now, where it is kept) for each value the watch's placement depends on,
    // the one list both keeping and comparing go by; false as soon as a check is.
    template <class KeptWatch, class Check>
    static bool eachValue(KeptWatch& watch, Check check);
    static void keepValues(Watch& watch);
    static Switch switchOf(const Behaviour& behaviour, bool isGraphic, std::size_t entry);
    void recordSwitches(const WidgetPlacement& placement, std::size_t index, Entry& entry,
                        bool appending);

    bool recorded_ = false;
    std::uint64_t hierarchyChanges_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<Entry> entries_;
    std::vector<Watch> watches_;  // in entry order
    std::vector<Switch> switches_;
};

}  // namespace wakeline
