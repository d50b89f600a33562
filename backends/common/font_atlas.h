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

// The Latin-1 glyphs of a font at one pixel size on a white RGBA bitmap whose alpha is the
// coverage, each drawn the first time a text needs it (a menu uses a few dozen of them). Row 0 of
// the pixels is the top row, matching the glyphs' texture v.
class FontAtlas {
  public:
    static constexpr int firstCodepoint = 32;
    static constexpr int lastCodepoint = 255;

    FontAtlas(const stbtt_fontinfo& font, int pixelSize);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int pixelSize() const { return pixelSize_; }
    int width() const { return side_; }
    int height() const { return side_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    // Goes up whenever the pixels change (glyphs drawn, or all of them placed again on a larger
    // square), so that a renderer knows to upload them again.
    int revision() const { return revision_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Draws the glyphs of these codepoints not drawn yet.
    void addGlyphs(const std::vector<std::uint32_t>& codepoints);
    void addAllGlyphs();
    bool hasGlyph(std::uint32_t codepoint) const;

    // Quad of the codepoint with its pen at (x, baseline); x moves on by the advance. A
    // codepoint outside the atlas, or not drawn on it, draws as '?'.
    GlyphQuad place(std::uint32_t codepoint, float& x, float baseline) const;
    float advance(std::uint32_t codepoint) const;

  private:
    static int slotOf(std::uint32_t codepoint);
    int slotToDraw(std::uint32_t codepoint) const;
    void startSquare(int side);
    // False when they do not all fit on a square that may still grow.
    bool drawGlyphs(const std::vector<int>& slots);
    void copyCoverage(int x, int y, int width, int height);

    const stbtt_fontinfo& font_;
    int pixelSize_ = 0;
    int side_ = 0;
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint8_t> rgba_;
    stbtt_pack_context packer_{};
    bool packing_ = false;
    std::vector<stbtt_packedchar> glyphs_;
    std::vector<bool> drawn_;
    int revision_ = 0;
    float ascent_ = 0;
    float descent_ = 0;
    float lineGap_ = 0;
};

// A TrueType font file with its atlases, made on first use for each pixel size.
class Font {
  public:
    // Null with the cause ("content/fonts/x.ttf: ...") when the file cannot be read or parsed.
    static std::unique_ptr<Font> load(const std::filesystem::path& path, std::string& error);

    // Sizes are clamped to 4..256 pixels. With every glyph drawn, or at least those of the text.
    const FontAtlas& atlas(int pixelSize);
    const FontAtlas& atlas(int pixelSize, const std::vector<std::uint32_t>& codepoints);
    // Bumped whenever a new atlas is made, so a renderer knows to upload it.
    int atlasCount() const { return static_cast<int>(atlases_.size()); }

  private:
    Font() = default;
    FontAtlas& atlasOfSize(int pixelSize);

    std::vector<std::uint8_t> data_;
    stbtt_fontinfo info_{};
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace wakeline::backend
