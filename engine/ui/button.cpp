/*
 * Subscribes to pointer down, up and click, and on a click invokes the bindings that reflection
 * exposes as onClick.
 */
#include "engine/ui/button.h"

#include "engine/core/runtime.h"
#include "engine/reflect/component_registry.h"

namespace wakeline {

void Button::reflect(TypeBuilder<Button>& type) {
    type.base<Selectable>().field("onClick", &Button::onClick);
}

unsigned Button::pointerEvents() const {
    return static_cast<unsigned>(PointerEventKind::down) |
           static_cast<unsigned>(PointerEventKind::up) |
           static_cast<unsigned>(PointerEventKind::click);
}

void Button::handleClick(const PointerEvent&) {
    if (!interactable) {
        return;
    }
    // Bindings are invoked through the component registry, so a click does nothing when the
    // runtime offers none.
    if (const auto* registry = runtime().service<ComponentRegistry>()) {
        invokeAll(onClick, *registry);
    }
}

}  // namespace wakeline
