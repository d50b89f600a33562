#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/rect.h"

namespace wakeline {

class GameObject;
class RectTransform;
class Runtime;

// Where one object of a canvas ended up. Transient: the pointers are valid until objects are
// removed at the end of the frame.
struct WidgetPlacement {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr;  // null for a plain object inside a canvas
    Rect screenRect;                         // pixels, origin bottom left
    Vector2 pixelScale{1, 1};                // pixels per unit of the widget's own space
    Vector2 parentPixelScale{1, 1};          // pixels per unit of its parent's space
    std::optional<Rect> clip;                // the visible part, when a RectMask above cuts it
    bool raycastTarget = false;              // takes part in pointer hit tests
};

// The one interface layout, shared by hit testing, the runner's helpers and the desktop's
// drawing. Canvases are found among the active objects of the loaded scenes (active scene first,
// then the persistent objects), each laid out depth first: parents before children, children in
// sibling order. That is the drawing order; later entries are on top. A Canvas below another one
// is laid out as a plain widget of the outer one. An object without a RectTransform inside a
// canvas passes its parent's rect on to its children unchanged.
class UiLayout {
  public:
    // The space a placed object gives its children: where its pivot is on screen, its pixels per
    // local unit and its rect in local units relative to the pivot.
    struct Frame {
        Vector2 origin;  // screen pixels of the local origin (the pivot)
        Vector2 scale;   // pixels per local unit
        Vector2 rectMin;
        Vector2 rectSize;
        std::optional<Rect> clip;
    };
    // Where a placement sits in the tree of its layout, entry for entry with the placements.
    struct Link {
        int parent = -1;             // the parent's entry; -1 for a canvas
        std::size_t subtreeEnd = 0;  // one past the last entry below this one
        Frame frame;                 // what it passes to its children
    };

    // Lays out every active canvas; writes the widgets' Transforms (see RectTransform).
    static void layOut(const Runtime& runtime, std::vector<WidgetPlacement>& placements);
    // The same, also giving each placement's place in the tree.
    static void layOut(const Runtime& runtime, std::vector<WidgetPlacement>& placements,
                       std::vector<Link>& links);
    // Only finds what layOut would lay out: the placements name their objects and the links
    // their parents and subtrees; nothing is placed and nothing written.
    static void gather(const Runtime& runtime, std::vector<WidgetPlacement>& placements,
                       std::vector<Link>& links);
    // Lays out again, in place, the entries [first, last) of an earlier layOut: a whole subtree
    // (or several), after its values changed but not which objects are in it. The parents of the
    // range's entries outside it keep the frames they gave.
    static void layOutAgain(const Runtime& runtime, std::size_t first, std::size_t last,
                            std::vector<WidgetPlacement>& placements, std::vector<Link>& links);
    // One object's placement, computed along its parent chain (inactive objects too); none when
    // no canvas is above it.
    static std::optional<WidgetPlacement> placementOf(const GameObject& object);
    // An active object whose enabled graphic is a raycast target, or that carries an enabled
    // pointer-handling widget.
    static bool isRaycastTarget(const GameObject& object);

  private:
    static Frame canvasFrame(GameObject& canvas, int screenWidth, int screenHeight,
                             WidgetPlacement& placement);
    static Frame placeChild(const Frame& parent, GameObject& object, WidgetPlacement& placement);
    // Appends the active objects of a canvas (the canvas first), depth first, with their links.
    static void gatherCanvas(GameObject& canvas, std::vector<WidgetPlacement>& placements,
                             std::vector<Link>& links);
    static void gatherChildren(GameObject& object, int parent,
                               std::vector<WidgetPlacement>& placements, std::vector<Link>& links);
    static void findCanvases(GameObject& object, std::vector<WidgetPlacement>& placements,
                             std::vector<Link>& links);
};

}  // namespace wakeline
