/*
 * Runs one of two bound operation lists when the pointer goes down or up, looking up the
 * ComponentRegistry through the runtime at each event and doing nothing when there is none.
 */
#include "engine/ui/pointer_binding.h"

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

void PointerBinding::reflect(TypeBuilder<PointerBinding>& type) {
    type.field("onPointerDown", &PointerBinding::onPointerDown)
        .field("onPointerUp", &PointerBinding::onPointerUp);
}

void PointerBinding::awake() {
    ensureRectTransform(gameObject());
}

// The set is 1 | 2 = 3, so clicks and drags pass on to a parent that takes them.
unsigned PointerBinding::pointerEvents() const {
    return static_cast<unsigned>(PointerEventKind::down) |
           static_cast<unsigned>(PointerEventKind::up);
}

void PointerBinding::handlePointerDown(const PointerEvent&) {
    if (const auto* registry = runtime().service<ComponentRegistry>()) {
        invokeAll(onPointerDown, *registry);
    }
}

void PointerBinding::handlePointerUp(const PointerEvent&) {
    if (const auto* registry = runtime().service<ComponentRegistry>()) {
        invokeAll(onPointerUp, *registry);
    }
}

}  // namespace wakeline
