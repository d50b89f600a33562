#pragma once

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

// The root of a screen-space interface. Widgets under it are laid out in canvas units against a
// portrait reference resolution of 1080 x 1920, scaled to the real screen by matching its width:
// one canvas unit is screenWidth / 1080 pixels, the canvas is always 1080 units wide and as tall
// as the screen's shape makes it (1920 on a 9:16 screen, more on a taller one). Matching the
// width keeps every horizontal layout (the steering slider, the shop grid) the same on all
// phones; extra height goes to the anchored margins.
//
// The layout places the canvas's Transform at the screen centre with the scale factor as its
// local scale, and sets the canvas's own RectTransform (if any) to the canvas size, so that
// children's world positions are screen pixels. A canvas is expected to be a root object (its
// rect is the screen whatever its parents are). It brings a RectTransform of its own.
class Canvas final : public Component {
  public:
    static constexpr Vector2 referenceResolution{1080, 1920};

    static void reflect(TypeBuilder<Canvas>& type);

    // Pixels per canvas unit for a screen.
    static float scaleFactor(int screenWidth, int screenHeight);
    // The canvas size in canvas units for a screen.
    static Vector2 sizeInUnits(int screenWidth, int screenHeight);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace wakeline
