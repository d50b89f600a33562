/*
 * Turns the tree of objects under each outermost canvas into screen rects. Gathering first appends
 * one placement and one link per active object, depth first; a second pass then computes each
 * entry's frame from its parent's, starting from a canvas frame derived from the screen size.
 * placementOf runs the same two frame functions along a single parent chain instead. Placing also
 * writes back to the Transforms and remembers the position written, which is how the next layout
 * notices that something else moved an object.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/math/same_bits.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_list.h"
#include "engine/ui/component_roles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

namespace {

Vector2 multiply(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// A rect from a corner and a signed size (negative scales mirror it).
Rect normalizedRect(Vector2 corner, Vector2 size) {
    Rect rect{corner.x, corner.y, size.x, size.y};
    // A corner x of 100 with a width of -40 becomes x 60 with width 40: the same area, with the
    // corner at the lower left again.
    if (rect.width < 0) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

// Rects that do not overlap give an empty rect rather than a negative size: x ranges 0 to 10 and
// 20 to 30 give x 20, width 0. The clip therefore stays set and cuts everything away.
Rect intersection(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x);
    const float y = std::max(a.y, b.y);
    const float right = std::min(a.xMax(), b.xMax());
    const float top = std::min(a.yMax(), b.yMax());
    return {x, y, std::max(0.0f, right - x), std::max(0.0f, top - y)};
}

// The parts of an object its placement depends on, found in one walk over its components: the
// first rect transform and mask, and whether it catches the pointer.
struct Parts {
    RectTransform* rectTransform = nullptr;
    const RectMask* mask = nullptr;
    bool catchesPointer = false;
};

Parts partsOf(const GameObject& object) {
    Parts parts;
    for (const auto& component : object.components()) {
        const ComponentRoles& roles = componentRolesOf(*component);
        // The roles say what the component is, so these casts only name it.
        if (roles.rectTransform && parts.rectTransform == nullptr) {
            parts.rectTransform = static_cast<RectTransform*>(component.get());
        }
        if (roles.rectMask && parts.mask == nullptr) {
            parts.mask = static_cast<const RectMask*>(component.get());
        }
        // The first component that catches the pointer settles the question, and a disabled
        // behaviour cannot. The rect transform and mask are picked up before this test, so a
        // disabled mask is still returned and placeChild has to check enabled() itself.
        if (parts.catchesPointer ||
            (roles.behaviour && !static_cast<const Behaviour&>(*component).enabled())) {
            continue;
        }
        parts.catchesPointer = roles.graphic ? static_cast<const Graphic&>(*component).raycastTarget
                                             : roles.pointerTarget;
    }
    // placementOf places inactive objects too, so being inactive has to rule out pointer hits
    // here.
    parts.catchesPointer = parts.catchesPointer && object.activeInHierarchy();
    return parts;
}

}  // namespace

bool UiLayout::isRaycastTarget(const GameObject& object) {
    return partsOf(object).catchesPointer;
}

UiLayout::Frame UiLayout::canvasFrame(GameObject& canvas, int screenWidth, int screenHeight,
                                      WidgetPlacement& placement) {
    const float scale = Canvas::scaleFactor(screenWidth, screenHeight);
    const Vector2 size = Canvas::sizeInUnits(screenWidth, screenHeight);
    const Vector2 centre{static_cast<float>(screenWidth) * 0.5f,
                         static_cast<float>(screenHeight) * 0.5f};
    Transform& transform = canvas.transform();
    // Unchanged values are not written again, so the world values cached below stay valid.
    if (const Vector3 position{centre.x, centre.y, 0}; !sameBits(position, transform.position())) {
        transform.setPosition(position);
    }
    if (const Vector3 localScale{scale, scale, 1}; !sameBits(localScale, transform.localScale())) {
        transform.setLocalScale(localScale);
    }
    const Parts parts = partsOf(canvas);
    RectTransform* rectTransform = parts.rectTransform;
    // The canvas rect follows the screen: whatever sizeDelta and pivot held before is overwritten
    // at each layout.
    if (rectTransform != nullptr) {
        rectTransform->sizeDelta = size;
        rectTransform->pivot = {0.5f, 0.5f};
        rectTransform->laidOutLocalPosition_ = transform.localPosition();
    }
    placement = WidgetPlacement{
        &canvas,
        rectTransform,
        Rect{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)},
        {scale, scale},
        {1, 1},
        std::nullopt,
        parts.catchesPointer};
    // The pivot is the centre, so the rect starts half its size below and left of it: a canvas of
    // 800 x 600 units has its rectMin at (-400, -300).
    return Frame{centre, {scale, scale}, size * -0.5f, size, std::nullopt};
}

UiLayout::Frame UiLayout::placeChild(const Frame& parent, GameObject& object,
                                     WidgetPlacement& placement) {
    const Parts parts = partsOf(object);
    RectTransform* rectTransform = parts.rectTransform;
    placement.object = &object;
    placement.rectTransform = rectTransform;
    placement.parentPixelScale = parent.scale;
    // Without a rect of its own the object covers its parent's rect and hands the parent's frame
    // on. The position and scale of its Transform play no part, and a mask on it cuts nothing.
    if (rectTransform == nullptr) {
        placement.screenRect =
            normalizedRect(parent.origin + multiply(parent.rectMin, parent.scale),
                           multiply(parent.rectSize, parent.scale));
        placement.pixelScale = parent.scale;
        placement.clip = parent.clip;
        placement.raycastTarget = parts.catchesPointer;
        return parent;
    }
    RectTransform& rect = *rectTransform;
    Transform& transform = object.transform();
    // Anchors are fractions of the parent's rect. With a parent from -400 to 400, anchors 0 and 1
    // give a low of -400, a span of 800 and, for a pivot of 0.5, a reference at 0. Equal anchors
    // give a span of 0 and the reference at that one point.
    const Vector2 anchorLow = parent.rectMin + multiply(parent.rectSize, rect.anchorMin);
    const Vector2 anchorHigh = parent.rectMin + multiply(parent.rectSize, rect.anchorMax);
    const Vector2 anchorSpan = anchorHigh - anchorLow;
    const Vector2 anchorReference = anchorLow + multiply(anchorSpan, rect.pivot);

    Vector3 local = transform.localPosition();
    // A local position other than the one last written means something moved the Transform
    // directly. The move is taken over into anchoredPosition, or the lines below would undo it:
    // with the reference at 0, a widget laid out at x 10 and moved to 25 gets an
    // anchoredPosition.x of 25. Such a move wins over a new anchoredPosition set in the meantime.
    // Before the first layout nothing is remembered, and anchoredPosition decides.
    if (rect.laidOutLocalPosition_ && *rect.laidOutLocalPosition_ != local) {
        rect.anchoredPosition = Vector2{local.x, local.y} - anchorReference;
    }
    const Vector2 pivotPosition = anchorReference + rect.anchoredPosition;
    // Only x and y come from the layout; z stays as the Transform has it.
    local.x = pivotPosition.x;
    local.y = pivotPosition.y;
    // As for the canvas, an unchanged position is not written again.
    if (!sameBits(local, transform.localPosition())) {
        transform.setLocalPosition(local);
    }
    rect.laidOutLocalPosition_ = local;

    // sizeDelta is added to the anchored span: a span of 800 with a delta of -20 is 780 wide,
    // while with equal anchors the delta is the whole size.
    const Vector2 size = anchorSpan + rect.sizeDelta;
    const Vector3 localScale = transform.localScale();
    const Vector2 scale = multiply(parent.scale, {localScale.x, localScale.y});
    // The pivot position is in the parent's units, so it takes the parent's scale, not the
    // widget's own: a parent origin of 400, a pivot at 50 and a parent scale of 2 put the origin
    // at 500.
    const Vector2 origin = parent.origin + multiply(pivotPosition, parent.scale);
    const Vector2 rectMin = multiply(size, rect.pivot) * -1.0f;

    placement.screenRect = normalizedRect(origin + multiply(rectMin, scale), multiply(size, scale));
    placement.pixelScale = scale;
    placement.clip = parent.clip;
    // The narrowed clip goes into both the placement and the frame, so a mask cuts its own object
    // as well as everything below it.
    if (parts.mask != nullptr && parts.mask->enabled()) {
        placement.clip =
            parent.clip ? intersection(*parent.clip, placement.screenRect) : placement.screenRect;
    }
    placement.raycastTarget = parts.catchesPointer;
    return Frame{origin, scale, rectMin, size, placement.clip};
}

void UiLayout::gatherCanvas(GameObject& canvas, std::vector<WidgetPlacement>& placements,
                            std::vector<Link>& links) {
    placements.emplace_back().object = &canvas;
    // The default parent of -1 is what makes layOutAgain treat this entry as a canvas.
    links.emplace_back();
    gatherChildren(canvas, static_cast<int>(links.size()) - 1, placements, links);
}

void UiLayout::gatherChildren(GameObject& object, int parent,
                              std::vector<WidgetPlacement>& placements, std::vector<Link>& links) {
    for (Transform* child : object.transform().children()) {
        GameObject& childObject = child->gameObject();
        // Skipping an inactive child leaves out everything below it too.
        if (!childObject.activeInHierarchy()) {
            continue;
        }
        placements.emplace_back().object = &childObject;
        links.emplace_back().parent = parent;
        gatherChildren(childObject, static_cast<int>(links.size()) - 1, placements, links);
    }
    // The link is looked up by index only now because the recursion may have grown the vector and
    // moved its entries. For a canvas at entry 0 with two leaf children, the ends are 2 and 3 for
    // the leaves and 3 for the canvas.
    links[static_cast<std::size_t>(parent)].subtreeEnd = links.size();
}

void UiLayout::findCanvases(GameObject& object, std::vector<WidgetPlacement>& placements,
                            std::vector<Link>& links) {
    if (!object.activeInHierarchy()) {
        return;
    }
    // The search stops at the outermost canvas; a canvas further down is gathered as an ordinary
    // child.
    if (holdsCanvas(object)) {
        gatherCanvas(object, placements, links);
        return;
    }
    for (Transform* child : object.transform().children()) {
        findCanvases(child->gameObject(), placements, links);
    }
}

void UiLayout::layOut(const Runtime& runtime, std::vector<WidgetPlacement>& placements) {
    std::vector<Link> links;
    layOut(runtime, placements, links);
}

void UiLayout::layOut(const Runtime& runtime, std::vector<WidgetPlacement>& placements,
                      std::vector<Link>& links) {
    gather(runtime, placements, links);
    layOutAgain(runtime, 0, placements.size(), placements, links);
}

void UiLayout::gather(const Runtime& runtime, std::vector<WidgetPlacement>& placements,
                      std::vector<Link>& links) {
    placements.clear();
    links.clear();
    if (const auto* list = runtime.system<CanvasList>()) {
        for (Canvas* canvas : list->outermostInDrawingOrder(runtime)) {
            gatherCanvas(canvas->gameObject(), placements, links);
        }
    } else {
        // Without the interface module's list (a bare runtime), walk the scenes.
        for (Scene* scene : runtime.loadedScenes()) {
            const std::vector<Transform*> roots = scene->roots();
            for (Transform* root : roots) {
                findCanvases(root->gameObject(), placements, links);
            }
        }
    }
}

// Both vectors must come from the same gathering, with matching entries, and the objects they name
// must still exist.
void UiLayout::layOutAgain(const Runtime& runtime, std::size_t first, std::size_t last,
                           std::vector<WidgetPlacement>& placements, std::vector<Link>& links) {
    // Entries are in depth-first order, so every parent is placed before its children.
    for (std::size_t index = first; index < last; ++index) {
        Link& link = links[index];
        WidgetPlacement& placement = placements[index];
        GameObject& object = *placement.object;
        link.frame =
            link.parent < 0
                ? canvasFrame(object, runtime.screenWidth(), runtime.screenHeight(), placement)
                : placeChild(links[static_cast<std::size_t>(link.parent)].frame, object, placement);
    }
}

std::optional<WidgetPlacement> UiLayout::placementOf(const GameObject& object) {
    // The chain from the outermost canvas above (or at) the object down to it.
    std::vector<GameObject*> chain;
    std::size_t canvasIndex = 0;
    bool hasCanvas = false;
    // The walk goes on to the root, so the last canvas met, the outermost, wins. For a button in a
    // panel in a canvas the chain is button, panel, canvas, and canvasIndex is 2.
    for (Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        chain.push_back(&at->gameObject());
        if (holdsCanvas(at->gameObject())) {
            canvasIndex = chain.size() - 1;
            hasCanvas = true;
        }
    }
    if (!hasCanvas) {
        return std::nullopt;
    }
    const Runtime& runtime = object.scene().runtime();
    WidgetPlacement placement;
    // Asking for one placement writes to the Transforms along the chain, just as a full layout
    // does.
    Frame frame =
        canvasFrame(*chain[canvasIndex], runtime.screenWidth(), runtime.screenHeight(), placement);
    // Counts from the entry just below the canvas down to 0, the object itself, and does not run
    // when the object is that canvas. Each step overwrites every field of the placement, so the
    // object's own values remain at the end.
    for (std::size_t index = canvasIndex; index-- > 0;) {
        frame = placeChild(frame, *chain[index], placement);
    }
    return placement;
}

}  // namespace wakeline
