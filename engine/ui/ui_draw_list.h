#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/rect.h"
#include "engine/render/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace wakeline {

// One thing the desktop draws for the interface, already laid out: the list is in drawing order
// (later items on top), so a backend draws it front to back without repeating the layout.
struct UiDrawItem {
    enum class Kind { image, text };

    Kind kind = Kind::image;
    Handle<GameObject> object;  // which widget (for debugging; may read empty later)
    Rect rect;                  // screen pixels, origin bottom left
    std::optional<Rect> clip;   // draw only inside this, when set
    Color color;                // colour x tint, alpha x renderer alpha
    // Images: no sprite is a plain colour quad.
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Material> material;
    // Texts.
    std::string text;
    float fontSizePixels = 0;
    TextAlignment alignment = TextAlignment::upperLeft;
};

// The draw items of laid-out widgets: every enabled image and text, skipping those drawn fully
// transparent.
void buildDrawList(const std::vector<WidgetPlacement>& placements, std::vector<UiDrawItem>& items);

}  // namespace wakeline
