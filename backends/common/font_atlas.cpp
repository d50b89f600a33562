#include "backends/common/font_atlas.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace wakeline::backend {

GlyphQuad FontAtlas::place(std::uint32_t codepoint, float& x, float baseline) const {
    if (codepoint < firstCodepoint || codepoint > lastCodepoint) {
        codepoint = '?';
    }
    stbtt_aligned_quad quad{};
    float y = baseline;
    stbtt_GetPackedQuad(glyphs_.data(), width_, height_,
                        static_cast<int>(codepoint) - firstCodepoint, &x, &y, &quad, 0);
    return {quad.x0, quad.y0, quad.x1, quad.y1, quad.s0, quad.t0, quad.s1, quad.t1};
}

float FontAtlas::advance(std::uint32_t codepoint) const {
    if (codepoint < firstCodepoint || codepoint > lastCodepoint) {
        codepoint = '?';
    }
    return glyphs_[codepoint - firstCodepoint].xadvance;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": cannot read the font file";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    int offset = font->data_.size() >= 12 ? stbtt_GetFontOffsetForIndex(font->data_.data(), 0) : -1;
    if (offset < 0 || stbtt_InitFont(&font->info_, font->data_.data(), offset) == 0) {
        error = path.string() + ": not a TrueType font";
        return nullptr;
    }
    return font;
}

const FontAtlas& Font::atlas(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto found = atlases_.find(pixelSize);
    if (found != atlases_.end()) {
        return *found->second;
    }
    auto atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize_ = pixelSize;
    const int glyphCount = FontAtlas::lastCodepoint - FontAtlas::firstCodepoint + 1;
    atlas->glyphs_.resize(glyphCount);
    // Grow the square until the glyphs fit: 2x horizontal oversampling keeps small text crisp.
    // The glyphs are placed before they are drawn, so a square too small costs no drawing.
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(pixelSize);
    range.first_unicode_codepoint_in_range = FontAtlas::firstCodepoint;
    range.num_chars = glyphCount;
    range.chardata_for_range = atlas->glyphs_.data();
    std::vector<stbrp_rect> places(static_cast<std::size_t>(glyphCount));
    std::vector<std::uint8_t> coverage;
    for (int side = 256;; side *= 2) {
        coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context context{};
        stbtt_PackBegin(&context, coverage.data(), side, side, 0, 1, nullptr);
        stbtt_PackSetOversampling(&context, 2, 1);
        const int count =
            stbtt_PackFontRangesGatherRects(&context, &info_, &range, 1, places.data());
        stbtt_PackFontRangesPackRects(&context, places.data(), count);
        const bool fits =
            std::all_of(places.begin(), places.begin() + count,
                        [](const stbrp_rect& place) { return place.was_packed != 0; });
        if (fits || side >= 4096) {
            stbtt_PackFontRangesRenderIntoRects(&context, &info_, &range, 1, places.data());
            stbtt_PackEnd(&context);
            atlas->width_ = side;
            atlas->height_ = side;
            break;
        }
        stbtt_PackEnd(&context);
    }
    atlas->rgba_.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        atlas->rgba_[i * 4 + 0] = 255;
        atlas->rgba_[i * 4 + 1] = 255;
        atlas->rgba_[i * 4 + 2] = 255;
        atlas->rgba_[i * 4 + 3] = coverage[i];
    }
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &lineGap);
    float scale = stbtt_ScaleForPixelHeight(&info_, static_cast<float>(pixelSize));
    atlas->ascent_ = static_cast<float>(ascent) * scale;
    atlas->descent_ = static_cast<float>(descent) * scale;
    atlas->lineGap_ = static_cast<float>(lineGap) * scale;
    const FontAtlas& result = *atlas;
    atlases_.emplace(pixelSize, std::move(atlas));
    return result;
}

}  // namespace wakeline::backend
