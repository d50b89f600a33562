#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace wakeline {

// Where a text sits inside its rect.
enum class TextAlignment {
    upperLeft,
    upperCenter,
    upperRight,
    middleLeft,
    middleCenter,
    middleRight,
    lowerLeft,
    lowerCenter,
    lowerRight,
};

// A line (or lines, split at '\n') of text drawn in its rect. fontSize is in canvas units.
class Text final : public Graphic {
  public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::upperLeft;

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }

    static void reflect(TypeBuilder<Text>& type);

    void reportState(nlohmann::json& out) const override;
};

}  // namespace wakeline
