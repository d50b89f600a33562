#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_truetype.h>

namespace wakeline::backend {

// One glyph's place on the atlas and on the line, in pixels, y growing downwards from the
// baseline (the font's own convention).
struct GlyphQuad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The Latin-1 glyphs of a font rasterised at one pixel size into a white RGBA bitmap whose alpha
// is the coverage. Row 0 of the pixels is the top row, matching the glyphs' texture v.
class FontAtlas {
  public:
    static constexpr int firstCodepoint = 32;
    static constexpr int lastCodepoint = 255;

    int pixelSize() const { return pixelSize_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Quad of the codepoint with its pen at (x, baseline); x moves on by the advance. A
    // codepoint outside the atlas draws as '?'.
    GlyphQuad place(std::uint32_t codepoint, float& x, float baseline) const;
    float advance(std::uint32_t codepoint) const;

  private:
    friend class Font;
    int pixelSize_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
    std::vector<stbtt_packedchar> glyphs_;
    float ascent_ = 0;
    float descent_ = 0;
    float lineGap_ = 0;
};

// A TrueType font file with its atlases, made on first use for each pixel size.
class Font {
  public:
    // Null with the cause ("content/fonts/x.ttf: ...") when the file cannot be read or parsed.
    static std::unique_ptr<Font> load(const std::filesystem::path& path, std::string& error);

    // Sizes are clamped to 4..256 pixels.
    const FontAtlas& atlas(int pixelSize);
    // Bumped whenever a new atlas is made, so a renderer knows to upload it.
    int atlasCount() const { return static_cast<int>(atlases_.size()); }

  private:
    Font() = default;
    std::vector<std::uint8_t> data_;
    stbtt_fontinfo info_{};
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace wakeline::backend
