#pragma once

#include "engine/math/vector2.h"

namespace wakeline {

// The pointer events a widget can take.
enum class PointerEventKind : unsigned {
    down = 1,   // pressed on it
    up = 2,     // released after a press on it (wherever the release is)
    click = 4,  // pressed and released on it
    drag = 8,   // moved while pressed (begin, move, end)
};

struct PointerEvent {
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 pressPosition;  // where the press began
    Vector2 delta;          // movement since the last event of this press
};

// A widget component that takes pointer events from the EventSystem. An event goes to the first
// component up the parent chain from the widget under the pointer that takes that kind; a taker
// that is not interactable keeps the event and ignores it, so what lies below is not reached.
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;

    // A set of PointerEventKind bits.
    virtual unsigned pointerEvents() const = 0;
    // Interactable now; a target that is not still catches its events.
    virtual bool acceptsPointer() const { return true; }
    // Whether a drag begins only after the pointer has moved the drag threshold (scroll views)
    // or at the first movement (sliders, joysticks).
    virtual bool usesDragThreshold() const { return true; }

    virtual void handlePointerDown(const PointerEvent&) {}
    virtual void handlePointerUp(const PointerEvent&) {}
    virtual void handleClick(const PointerEvent&) {}
    virtual void handleBeginDrag(const PointerEvent&) {}
    virtual void handleDrag(const PointerEvent&) {}
    virtual void handleEndDrag(const PointerEvent&) {}

    bool takes(PointerEventKind kind) const {
        return (pointerEvents() & static_cast<unsigned>(kind)) != 0;
    }
};

}  // namespace wakeline
