/*
 * Scrolls by writing the content's anchoredPosition, worked out from the screen rects UiLayout
 * gives for content and viewport. Pixel distances are divided by the content parent's scale to
 * become layout units. A drag stores the starting position and places the content relative to it
 * at each move. The scrollbar drives the same setter through a listener, while update writes
 * position and size back to the bar. Axis 0 is horizontal, 1 vertical.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/ui/ui_layout.h"

namespace wakeline {

namespace {

float along(Vector2 vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}

float startOf(const Rect& rect, int axis) {
    return axis == 0 ? rect.x : rect.y;
}

float lengthOf(const Rect& rect, int axis) {
    return axis == 0 ? rect.width : rect.height;
}

float& component(Vector2& vector, int axis) {
    return axis == 0 ? vector.x : vector.y;
}

}  // namespace

void ScrollRect::reflect(TypeBuilder<ScrollRect>& type) {
    type.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

void ScrollRect::awake() {
    ensureRectTransform(gameObject());
}

void ScrollRect::onEnable() {
    listenToScrollbar();
}

void ScrollRect::onDisable() {
    stopListening();
}

// Drops the old subscription first, so a repeated call does not leave two. The lambda holds this,
// so the subscription must end when the component is disabled.
void ScrollRect::listenToScrollbar() {
    stopListening();
    if (Scrollbar* scrollbar = verticalScrollbar.get()) {
        listenedScrollbar_ = scrollbar;
        scrollbarListener_ = scrollbar->addValueChangedListener(
            [this](float value) { setVerticalNormalizedPosition(value); });
    }
}

void ScrollRect::stopListening() {
    if (Scrollbar* scrollbar = listenedScrollbar_.get()) {
        scrollbar->removeValueChangedListener(scrollbarListener_);
    }
    listenedScrollbar_.reset();
}

// Gives nothing without a content rect or when either object has no placement; callers then move
// nothing.
std::optional<ScrollRect::Geometry> ScrollRect::geometry() const {
    RectTransform* contentRect = content.get();
    if (contentRect == nullptr) {
        return std::nullopt;
    }
    const GameObject& viewObject = viewport ? viewport->gameObject() : gameObject();
    const auto view = UiLayout::placementOf(viewObject);
    const auto placed = UiLayout::placementOf(contentRect->gameObject());
    if (!view || !placed) {
        return std::nullopt;
    }
    return Geometry{view->screenRect, placed->screenRect, placed->parentPixelScale};
}

float ScrollRect::normalizedPosition(int axis) const {
    const float fits = axis == 1 ? 1.0f : 0.0f;
    const auto shape = geometry();
    if (!shape) {
        return fits;
    }
    const float hidden = lengthOf(shape->content, axis) - lengthOf(shape->view, axis);
    if (hidden <= 0) {
        return fits;
    }
    // View y 100, height 200 and content y -200, height 500: (100 + 200) / 300 = 1, the top.
    return (startOf(shape->view, axis) - startOf(shape->content, axis)) / hidden;
}

void ScrollRect::setNormalizedPosition(int axis, float position) {
    const auto shape = geometry();
    if (!shape) {
        return;
    }
    const float hidden = lengthOf(shape->content, axis) - lengthOf(shape->view, axis);
    const float scale = along(shape->contentParentScale, axis);
    // Content that fits has nowhere to go, and a zero scale cannot be divided by.
    if (hidden <= 0 || scale == 0) {
        return;
    }
    // With view y 100 and 300 pixels hidden, position 0.5 wants the content to start at -50; from
    // -200 that is 150 pixels, or 75 units at scale 2.
    const float wantedStart =
        startOf(shape->view, axis) - std::clamp(position, 0.0f, 1.0f) * hidden;
    const float movePixels = wantedStart - startOf(shape->content, axis);
    component(content->anchoredPosition, axis) += movePixels / scale;
}

unsigned ScrollRect::pointerEvents() const {
    return static_cast<unsigned>(PointerEventKind::drag);
}

void ScrollRect::handleBeginDrag(const PointerEvent&) {
    if (RectTransform* contentRect = content.get()) {
        dragStartPosition_ = contentRect->anchoredPosition;
    }
}

void ScrollRect::handleDrag(const PointerEvent& event) {
    const auto shape = geometry();
    if (!shape) {
        return;
    }
    const Vector2 movedPixels = event.position - event.pressPosition;
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? horizontal : vertical;
        const float scale = along(shape->contentParentScale, axis);
        const float hidden = lengthOf(shape->content, axis) - lengthOf(shape->view, axis);
        if (!enabled || scale == 0 || hidden <= 0) {
            continue;
        }
        // The drag counts from the press, so the threshold's distance is not lost.
        component(content->anchoredPosition, axis) =
            along(dragStartPosition_, axis) + along(movedPixels, axis) / scale;
        // Measured again after the write: a position outside 0..1 means a gap, and the setter's
        // clamp brings the content back to the nearer end.
        const float position = normalizedPosition(axis);
        if (position < 0 || position > 1) {
            setNormalizedPosition(axis, position);
        }
    }
}

void ScrollRect::update() {
    // verticalScrollbar is a public field, so a new assignment is noticed here.
    if (verticalScrollbar != listenedScrollbar_) {
        listenToScrollbar();
    }
    Scrollbar* scrollbar = verticalScrollbar.get();
    const auto shape = geometry();
    if (scrollbar == nullptr || !shape) {
        return;
    }
    // Set without notifying, or the listener would send the value back into the content.
    scrollbar->setValueWithoutNotify(verticalNormalizedPosition());
    const float contentLength = shape->content.height;
    scrollbar->setSize(contentLength > 0 ? std::min(1.0f, shape->view.height / contentLength) : 1);
}

}  // namespace wakeline
