#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/font_atlas.h"
#include "engine/render/rect.h"

namespace wakeline::backend {

enum class HorizontalAlignment { left, center, right };
enum class VerticalAlignment { top, middle, bottom };

struct TextLayoutSettings {
    HorizontalAlignment horizontal = HorizontalAlignment::left;
    VerticalAlignment vertical = VerticalAlignment::top;
    bool wrap = true;  // break lines at spaces to stay inside the rect's width
    float lineSpacing = 1;
};

// Glyph quads in screen pixels (origin bottom left, y up), placed inside the rect (pixels). Lines
// break at
// '\n' and, when wrapping, before the word that would leave the rect; a single word wider than
// the rect stays on its own line. Text may overflow the rect's height (the interface clips).
std::vector<GlyphQuad> layoutText(const FontAtlas& atlas, std::string_view utf8, Rect rect,
                                  const TextLayoutSettings& settings);

// UTF-8 to codepoints; a malformed byte reads as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

}  // namespace wakeline::backend
