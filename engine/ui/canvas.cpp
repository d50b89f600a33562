/*
 * Keeps each enabled canvas registered with the runtime's CanvasList, if there is one, and
 * converts screen pixels to canvas units.
 */
#include "engine/ui/canvas.h"

#include "engine/core/runtime.h"
#include "engine/ui/canvas_list.h"
#include "engine/ui/rect_transform.h"

namespace wakeline {

void Canvas::reflect(TypeBuilder<Canvas>&) {}

void Canvas::awake() {
    ensureRectTransform(gameObject());
}

void Canvas::onEnable() {
    if (auto* list = runtime().system<CanvasList>()) {
        list->add(*this);
    }
}

void Canvas::onDisable() {
    if (auto* list = runtime().system<CanvasList>()) {
        list->remove(*this);
    }
}

float Canvas::scaleFactor(int screenWidth, int) {
    return static_cast<float>(screenWidth) / referenceResolution.x;
}

// The width always comes out as the reference width: a 540 x 1200 screen has scale 0.5 and gives
// 1080 x 2400 units.
Vector2 Canvas::sizeInUnits(int screenWidth, int screenHeight) {
    const float scale = scaleFactor(screenWidth, screenHeight);
    return {static_cast<float>(screenWidth) / scale, static_cast<float>(screenHeight) / scale};
}

}  // namespace wakeline
