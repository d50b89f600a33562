/*
 * Turns a UTF-8 string into glyph quads on screen. The bytes become codepoints, the codepoints are
 * split into lines held as index ranges, and each line is aligned and placed glyph by glyph.
 * Layout runs in a y-down frame that starts at the rect's top, and only the finished quads are
 * flipped to y-up. Nothing is kept between calls.
 */
#include "backends/common/text_layout.h"

namespace wakeline::backend {

namespace {

constexpr std::uint32_t replacement = 0xFFFD;

struct Line {
    std::size_t begin = 0;  // codepoint range [begin, end)
    std::size_t end = 0;
    float width = 0;
};

float widthOf(const FontAtlas& atlas, const std::vector<std::uint32_t>& text, std::size_t begin,
              std::size_t end) {
    float width = 0;
    for (std::size_t i = begin; i < end; ++i) {
        width += atlas.advance(text[i]);
    }
    return width;
}

// Works paragraph by paragraph, where a paragraph ends at '\n' or at the end of the text. With
// every advance 10 and maxWidth 50, "ab cd ef" is 80 wide; the space at index 5 still fits at
// exactly 50, so the lines are [0, 5) and [6, 8).
std::vector<Line> breakLines(const FontAtlas& atlas, const std::vector<std::uint32_t>& text,
                             float maxWidth, bool wrap) {
    std::vector<Line> lines;
    std::size_t lineBegin = 0;
    // The comparison includes text.size(), so empty text still gives one empty line and "a\n"
    // gives two.
    while (lineBegin <= text.size()) {
        std::size_t lineEnd = lineBegin;
        while (lineEnd < text.size() && text[lineEnd] != '\n') {
            ++lineEnd;
        }
        // Within one paragraph, take words while they fit.
        std::size_t begin = lineBegin;
        while (true) {
            std::size_t end = lineEnd;
            if (wrap && widthOf(atlas, text, begin, lineEnd) > maxWidth) {
                std::size_t lastFit = begin;
                for (std::size_t i = begin; i < lineEnd; ++i) {
                    if (text[i] == ' ' && widthOf(atlas, text, begin, i) <= maxWidth) {
                        lastFit = i;
                    }
                }
                // lastFit still equal to begin means that no space leaves a fitting piece in front
                // of it.
                if (lastFit > begin) {
                    end = lastFit;
                } else {
                    // The first word alone is too wide: it keeps its own line.
                    end = begin;
                    while (end < lineEnd && text[end] != ' ') {
                        ++end;
                    }
                }
            }
            lines.push_back({begin, end, widthOf(atlas, text, begin, end)});
            if (end >= lineEnd) {
                break;
            }
            // Moves on by at least one codepoint even after an empty line, so the loop ends for
            // any width.
            begin = end + 1;  // the space where the line broke is dropped
        }
        lineBegin = lineEnd + 1;
    }
    return lines;
}

}  // namespace

// A bad sequence costs one replacement and one byte, and the bytes after it are read afresh. E2 82
// 41 gives U+FFFD, U+FFFD, 'A'.
std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> codepoints;
    codepoints.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is not read past it.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            codepoints.push_back(replacement);
            ++i;
            continue;
        }
        // Drops the length marker from the lead byte. For C3 A9 the mask is 0x1F, which leaves 3,
        // and the next byte makes it 3 * 64 + 0x29 = 0xE9.
        std::uint32_t codepoint = length == 1 ? byte : byte & (0x7Fu >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codepoint = (codepoint << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            codepoints.push_back(replacement);
            ++i;
            continue;
        }
        codepoints.push_back(codepoint);
        i += static_cast<std::size_t>(length);
    }
    return codepoints;
}

std::vector<GlyphQuad> layoutText(const FontAtlas& atlas, std::string_view utf8, Rect rect,
                                  const TextLayoutSettings& settings) {
    std::vector<std::uint32_t> text = decodeUtf8(utf8);
    std::vector<Line> lines = breakLines(atlas, text, rect.width, settings.wrap);
    const float lineHeight = atlas.lineHeight() * settings.lineSpacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Distance from the rect's top to the first baseline.
    float top = 0;
    switch (settings.vertical) {
        case VerticalAlignment::top:
            top = 0;
            break;
        case VerticalAlignment::middle:
            // Negative when the block is taller than the rect: height 40 and block 60 give -10, so
            // the text sticks out equally at both ends.
            top = (rect.height - blockHeight) / 2;
            break;
        case VerticalAlignment::bottom:
            top = rect.height - blockHeight;
            break;
    }
    // The rect's upper edge in y-up pixels, from which layout heights are subtracted. With rectTop
    // 150, a glyph from 5 to 15 below the top covers 135 to 145, and its v coordinates swap with
    // it to stay upright.
    const float rectTop = rect.y + rect.height;
    std::vector<GlyphQuad> quads;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        float x = 0;
        switch (settings.horizontal) {
            case HorizontalAlignment::left:
                x = 0;
                break;
            case HorizontalAlignment::center:
                x = (rect.width - line.width) / 2;
                break;
            case HorizontalAlignment::right:
                x = rect.width - line.width;
                break;
        }
        // top is the upper edge of the block of lines; the ascent takes it down to the baseline.
        const float baseline = top + lineHeight * static_cast<float>(index) + atlas.ascent();
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const bool blank = text[i] == ' ' || text[i] == '\t' || text[i] == 0xA0;
            // Called for blanks too, because nothing else in this loop moves x along the line.
            GlyphQuad quad = atlas.place(text[i], x, baseline);
            if (blank || quad.x1 <= quad.x0) {
                continue;
            }
            // From the font's y-down frame below the rect's top to the screen's y-up frame.
            quads.push_back({rect.x + quad.x0, rectTop - quad.y1, rect.x + quad.x1,
                             rectTop - quad.y0, quad.u0, quad.v1, quad.u1, quad.v0});
        }
    }
    return quads;
}

}  // namespace wakeline::backend
