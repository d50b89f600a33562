/*
 * Rasterises a TrueType font's glyphs on demand onto a square bitmap and answers where a codepoint
 * sits on it and how far it moves the pen. Font keeps the file's bytes and one atlas per pixel
 * size, and fetching an atlas adds its missing glyphs. addGlyphs packs them into the current
 * square, or doubles the square and packs the whole set again. Atlases refer to Font's info_,
 * which points into data_, so both must stay unchanged while atlases exist.
 */
#include "backends/common/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace wakeline::backend {

namespace {

constexpr int glyphCount = FontAtlas::lastCodepoint - FontAtlas::firstCodepoint + 1;
constexpr int firstSide = 256;
// Past this a glyph that does not fit is left out (it draws nothing).
constexpr int largestSide = 4096;

}  // namespace

FontAtlas::FontAtlas(const stbtt_fontinfo& font, int pixelSize)
    : font_(font),
      pixelSize_(pixelSize),
      glyphs_(static_cast<std::size_t>(glyphCount)),
      drawn_(static_cast<std::size_t>(glyphCount), false) {
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &lineGap);
    // Font metrics come in the font's own units; this factor turns them into pixels for the chosen
    // height.
    const float scale = stbtt_ScaleForPixelHeight(&font_, static_cast<float>(pixelSize));
    ascent_ = static_cast<float>(ascent) * scale;
    descent_ = static_cast<float>(descent) * scale;
    lineGap_ = static_cast<float>(lineGap) * scale;
    // The square must exist before addGlyphs packs anything into it.
    startSquare(firstSide);
    // What any codepoint without a glyph of its own draws as.
    addGlyphs({'?'});
}

FontAtlas::~FontAtlas() {
    if (packing_) {
        stbtt_PackEnd(&packer_);
    }
}

int FontAtlas::slotOf(std::uint32_t codepoint) {
    if (codepoint < firstCodepoint || codepoint > lastCodepoint) {
        return -1;
    }
    // 'A' is 65 and the first codepoint 32, so it takes slot 33.
    return static_cast<int>(codepoint) - firstCodepoint;
}

bool FontAtlas::hasGlyph(std::uint32_t codepoint) const {
    const int slot = slotOf(codepoint);
    return slot >= 0 && drawn_[static_cast<std::size_t>(slot)];
}

int FontAtlas::slotToDraw(std::uint32_t codepoint) const {
    // The fallback is a slot, not a promise of a picture: a '?' that was not drawn leaves an empty
    // quad with no advance.
    return hasGlyph(codepoint) ? slotOf(codepoint) : slotOf('?');
}

GlyphQuad FontAtlas::place(std::uint32_t codepoint, float& x, float baseline) const {
    stbtt_aligned_quad quad{};
    float y = baseline;
    // stb moves both x and y, but y is a local copy, so the caller sees just the pen's x change.
    // The final 0 leaves the quad unrounded, at fractional positions.
    stbtt_GetPackedQuad(glyphs_.data(), side_, side_, slotToDraw(codepoint), &x, &y, &quad, 0);
    return {quad.x0, quad.y0, quad.x1, quad.y1, quad.s0, quad.t0, quad.s1, quad.t1};
}

float FontAtlas::advance(std::uint32_t codepoint) const {
    return glyphs_[static_cast<std::size_t>(slotToDraw(codepoint))].xadvance;
}

void FontAtlas::startSquare(int side) {
    if (packing_) {
        stbtt_PackEnd(&packer_);
    }
    side_ = side;
    const std::size_t texels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    // The packer keeps a pointer into this buffer, so it may be resized only here, between ending
    // the old packing and beginning the next.
    coverage_.assign(texels, 0);
    // Colour is white throughout and the loop clears the alpha, so copying a glyph later has to
    // write just one byte per texel.
    rgba_.assign(texels * 4, 255);
    for (std::size_t texel = 0; texel < texels; ++texel) {
        rgba_[texel * 4 + 3] = 0;
    }
    // 2x horizontal oversampling keeps small text crisp.
    stbtt_PackBegin(&packer_, coverage_.data(), side, side, 0, 1, nullptr);
    stbtt_PackSetOversampling(&packer_, 2, 1);
    packing_ = true;
}

void FontAtlas::copyCoverage(int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const std::size_t texel =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(side_) +
                static_cast<std::size_t>(column);
            rgba_[texel * 4 + 3] = coverage_[texel];
        }
    }
}

// Packs and rasterises the given slots, then records those that found a place. On a square of the
// largest side it records what fitted even when the result is false; on a smaller one it records
// nothing, because the caller starts over.
bool FontAtlas::drawGlyphs(const std::vector<int>& slots) {
    std::vector<int> codepoints;
    codepoints.reserve(slots.size());
    for (int slot : slots) {
        codepoints.push_back(slot + firstCodepoint);
    }
    std::vector<stbtt_packedchar> drawn(slots.size());
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelSize_);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(slots.size());
    range.chardata_for_range = drawn.data();
    // Placed and drawn in one go, which only needs the font library's own types; a glyph that
    // found no place is left at (0, 0), where a placed one never is (the padding comes first).
    const bool all = stbtt_PackFontRanges(&packer_, font_.data, 0, &range, 1) != 0;
    if (!all && side_ < largestSide) {
        return false;  // a larger square draws them all again
    }
    for (std::size_t index = 0; index < slots.size(); ++index) {
        const stbtt_packedchar& glyph = drawn[index];
        if (glyph.x0 == 0 && glyph.y0 == 0) {
            continue;
        }
        glyphs_[static_cast<std::size_t>(slots[index])] = glyph;
        drawn_[static_cast<std::size_t>(slots[index])] = true;
        // Copying just the glyph's rectangle leaves the rest of rgba_ untouched, which keeps
        // adding one glyph cheap.
        copyCoverage(glyph.x0, glyph.y0, glyph.x1 - glyph.x0, glyph.y1 - glyph.y0);
    }
    return all;
}

void FontAtlas::addGlyphs(const std::vector<std::uint32_t>& codepoints) {
    // Every frame asks again for texts long drawn.
    if (std::all_of(codepoints.begin(), codepoints.end(), [this](std::uint32_t codepoint) {
            // Codepoints outside the range count as done, since no drawing would give them a slot.
            return slotOf(codepoint) < 0 || hasGlyph(codepoint);
        })) {
        return;
    }
    std::vector<bool> wanted(static_cast<std::size_t>(glyphCount), false);
    std::vector<int> slots;
    for (std::uint32_t codepoint : codepoints) {
        const int slot = slotOf(codepoint);
        if (slot >= 0 && !drawn_[static_cast<std::size_t>(slot)] &&
            !wanted[static_cast<std::size_t>(slot)]) {
            // Marking the slot drops repeats: the two l's of "hello" ask for one glyph.
            wanted[static_cast<std::size_t>(slot)] = true;
            slots.push_back(slot);
        }
    }
    if (slots.empty()) {
        return;
    }
    bool fits = drawGlyphs(slots);
    // Grow the square until the glyphs fit, every glyph placed and drawn again.
    while (!fits && side_ < largestSide) {
        // Four doublings at most take the side from 256 to 4096. The list joins the glyphs drawn
        // so far with the new ones, because a new square starts empty.
        std::vector<int> again;
        for (int slot = 0; slot < glyphCount; ++slot) {
            const auto index = static_cast<std::size_t>(slot);
            if (drawn_[index] || wanted[index]) {
                wanted[index] = true;  // for the next square, should this one be too small
                again.push_back(slot);
            }
        }
        // The old positions belong to the square about to be dropped, so they are cleared before
        // drawGlyphs fills in the new ones.
        std::fill(drawn_.begin(), drawn_.end(), false);
        std::fill(glyphs_.begin(), glyphs_.end(), stbtt_packedchar{});
        startSquare(side_ * 2);
        fits = drawGlyphs(again);
    }
    // One step per call, however often the square grew on the way.
    ++revision_;
}

void FontAtlas::addAllGlyphs() {
    std::vector<std::uint32_t> all;
    for (std::uint32_t codepoint = firstCodepoint; codepoint <= lastCodepoint; ++codepoint) {
        all.push_back(codepoint);
    }
    addGlyphs(all);
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": cannot read the font file";
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A TrueType file begins with a 12-byte header, so a shorter one is turned away before stb
    // reads from it.
    int offset = font->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(font->data_.data(), 0) : -1;
    // info_ keeps a pointer into data_, so the bytes must be fully loaded by now and not change
    // afterwards.
    if (offset < 0 || stbtt_InitFont(&font->info_, font->data_.data(), offset) == 0) {
        error = path.string() + ": not a TrueType font";
        return nullptr;
    }
    return font;
}

FontAtlas& Font::atlasOfSize(int pixelSize) {
    // Clamping before the lookup lets sizes 2 and 4 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto found = atlases_.find(pixelSize);
    if (found == atlases_.end()) {
        // The atlas holds a reference to info_, and the unique_ptr keeps the atlas at a fixed
        // address while the map grows.
        found = atlases_.emplace(pixelSize, std::make_unique<FontAtlas>(info_, pixelSize)).first;
    }
    return *found->second;
}

const FontAtlas& Font::atlas(int pixelSize) {
    FontAtlas& atlas = atlasOfSize(pixelSize);
    atlas.addAllGlyphs();
    return atlas;
}

const FontAtlas& Font::atlas(int pixelSize, const std::vector<std::uint32_t>& codepoints) {
    FontAtlas& atlas = atlasOfSize(pixelSize);
    atlas.addGlyphs(codepoints);
    return atlas;
}

}  // namespace wakeline::backend
