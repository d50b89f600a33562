#include "engine/ui/canvas.h"

#include "engine/ui/rect_transform.h"

namespace wakeline {

void Canvas::reflect(TypeBuilder<Canvas>&) {}

void Canvas::awake() {
    ensureRectTransform(gameObject());
}

float Canvas::scaleFactor(int screenWidth, int) {
    return static_cast<float>(screenWidth) / referenceResolution.x;
}

Vector2 Canvas::sizeInUnits(int screenWidth, int screenHeight) {
    const float scale = scaleFactor(screenWidth, screenHeight);
    return {static_cast<float>(screenWidth) / scale, static_cast<float>(screenHeight) / scale};
}

}  // namespace wakeline
