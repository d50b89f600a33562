/*
 * Tests text drawing with the DejaVuSans font: building the glyph atlas, laying out text as quads,
 * decoding UTF-8 and loading fonts. The layout tests share one Font, loaded once for the suite,
 * and a font keeps one atlas per size, so tests asking for the same size see the same atlas.
 * Texture coordinates of the quads are scaled back to texels, so a test can read the alpha bytes a
 * quad would show. The growth test loads fresh fonts and compares their partly drawn atlases with
 * the shared font's full ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "backends/common/font_atlas.h"
#include "backends/common/text_layout.h"

namespace wakeline::backend {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    // Loads the font once for all tests of the fixture. The static raw pointer takes ownership
    // from the unique_ptr, so TearDownTestSuite has to delete it.
    static void SetUpTestSuite() {
        std::string error;
        font_ =
            Font::load(std::filesystem::path(WAKELINE_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf",
                       error)
                .release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    const FontAtlas& atlas() { return font_->atlas(32); }

    static inline Font* font_ = nullptr;
};

// Bounds of a set of quads. The sides start inverted, so the first quad replaces all four. With no
// quads left stays at 1e9 and right at -1e9, which fails the edge checks of the alignment test
// instead of passing for an empty layout.
struct Extent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};
Extent extentOf(const std::vector<GlyphQuad>& quads) {
    Extent extent;
    for (const GlyphQuad& quad : quads) {
        extent.left = std::min(extent.left, quad.x0);
        extent.right = std::max(extent.right, quad.x1);
        extent.bottom = std::min(extent.bottom, quad.y0);
        extent.top = std::max(extent.top, quad.y1);
    }
    return extent;
}

TEST_F(TextLayoutTest, AtlasHoldsLatinGlyphsWithCoverage) {
    const FontAtlas& glyphs = atlas();
    EXPECT_EQ(glyphs.pixelSize(), 32);
    EXPECT_GT(glyphs.ascent(), 20);
    EXPECT_LT(glyphs.descent(), 0);
    // Four bytes a texel. The cast comes first so that the whole product is computed as size_t.
    ASSERT_EQ(glyphs.rgba().size(), static_cast<std::size_t>(glyphs.width()) * glyphs.height() * 4);
    int covered = 0;
    // Index 3 is the alpha byte of the first texel, and steps of 4 stay on alpha. Only texels more
    // than half covered count, so faint edges do not.
    for (std::size_t i = 3; i < glyphs.rgba().size(); i += 4) {
        covered += glyphs.rgba()[i] > 128 ? 1 : 0;
    }
    EXPECT_GT(covered, 1000);
    // The same size is made once.
    EXPECT_EQ(&font_->atlas(32), &glyphs);
    // Outside the atlas reads as '?'.
    EXPECT_EQ(glyphs.advance(0x4E2D), glyphs.advance('?'));
}

// At every size, from the smallest to the largest, each glyph with ink is drawn on the atlas
// in a place of its own: none is left out or drawn over another when the square grows.
TEST_F(TextLayoutTest, EveryGlyphIsDrawnInAPlaceOfItsOwnAtEverySize) {
    for (int size : {4, 13, 32, 90, 256}) {
        SCOPED_TRACE(size);
        const FontAtlas& glyphs = font_->atlas(size);
        // A glyph's box in whole texels, with x1 and y1 just outside it.
        struct Texels {
            int x0, y0, x1, y1;
        };
        std::vector<Texels> places;
        for (std::uint32_t codepoint = FontAtlas::firstCodepoint + 1;
             codepoint <= FontAtlas::lastCodepoint; ++codepoint) {
            if (codepoint >= 0x7F && codepoint <= 0xA0) {
                continue;  // controls and the no-break space have no ink
            }
            // Only the texture coordinates are used here, so each glyph starts from a pen of 0.
            float pen = 0;
            GlyphQuad quad = glyphs.place(codepoint, pen, 0);
            // Texture coordinates are fractions of the atlas size. Rounding matters: a product
            // that comes out as 36.9999 must give texel 37, where a plain cast would give 36.
            const Texels texels{static_cast<int>(std::lround(quad.u0 * glyphs.width())),
                                static_cast<int>(std::lround(quad.v0 * glyphs.height())),
                                static_cast<int>(std::lround(quad.u1 * glyphs.width())),
                                static_cast<int>(std::lround(quad.v1 * glyphs.height()))};
            ASSERT_LT(texels.x0, texels.x1) << "U+" << std::hex << codepoint;
            ASSERT_LT(texels.y0, texels.y1) << "U+" << std::hex << codepoint;
            // Sum of alpha values, not a count of texels. Even a solid 256 by 256 box gives
            // 16,711,680, which fits an int.
            int ink = 0;
            for (int y = texels.y0; y < texels.y1; ++y) {
                for (int x = texels.x0; x < texels.x1; ++x) {
                    ink +=
                        glyphs.rgba()[(static_cast<std::size_t>(y) * glyphs.width() + x) * 4 + 3];
                }
            }
            EXPECT_GT(ink, 0) << "U+" << std::hex << codepoint;
            for (const Texels& other : places) {
                // Two boxes are apart if one ends before or where the other begins on either axis.
                // Ends are exclusive, so x1 = 10 beside x0 = 10 is no overlap. Checking against
                // the earlier glyphs covers each pair once.
                const bool apart = texels.x1 <= other.x0 || other.x1 <= texels.x0 ||
                                   texels.y1 <= other.y0 || other.y1 <= texels.y0;
                EXPECT_TRUE(apart) << "U+" << std::hex << codepoint;
            }
            places.push_back(texels);
        }
    }
}

// The coverage under a glyph quad, row by row.
std::vector<int> inkOf(const FontAtlas& atlas, const GlyphQuad& quad) {
    std::vector<int> ink;
    const int x0 = static_cast<int>(std::lround(quad.u0 * atlas.width()));
    const int x1 = static_cast<int>(std::lround(quad.u1 * atlas.width()));
    // The loop sorts the two rows, so the values come out in the same order whichever of v0 and v1
    // is larger.
    const int y0 = static_cast<int>(std::lround(quad.v1 * atlas.height()));
    const int y1 = static_cast<int>(std::lround(quad.v0 * atlas.height()));
    for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y) {
        for (int x = x0; x < x1; ++x) {
            ink.push_back(atlas.rgba()[(static_cast<std::size_t>(y) * atlas.width() + x) * 4 + 3]);
        }
    }
    return ink;
}

// An atlas drawn a text at a time, growing as the texts need, lays out and draws each text as
// one with every glyph drawn at once: the same quads on the screen, the same coverage under them.
TEST_F(TextLayoutTest, GlyphsDrawnAsTextsNeedThemMatchAnAtlasDrawnInFull) {
    struct Case {
        int size;
        std::vector<std::string> texts;  // in the order they are first drawn
        bool grows;                      // past the first square
    };
    const Case cases[] = {
        {32, {"LEVEL 07"}, false},
        {24, {"00", "COINS +02", "77 % TO UNLOCK SKI 01"}, false},
        // Few glyphs fit a square this large: it grows twice, glyphs drawn before moving too.
        {200, {"A", "WAKELINE", "QUIZ BOX"}, true},
        // One text that needs the square doubled more than once.
        {256, {"Q", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, true},
        {40, {"\xC3\x80 \xC3\xA9 \xC3\x9F \xC3\xB1", "\xE4\xB8\xAD ?"}, false},
    };
    const Rect rect{0, 0, 2000, 400};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.size);
        std::string error;
        // Each case needs a font of its own, because the shared one may already hold a full atlas
        // of this size.
        std::unique_ptr<Font> font = Font::load(
            std::filesystem::path(WAKELINE_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", error);
        ASSERT_NE(font, nullptr) << error;
        for (const std::string& text : test.texts) {
            // Called for its effect: it adds the text's glyphs to the atlas. One call per text
            // lets a later text grow an atlas that already has glyphs on it.
            font->atlas(test.size, decodeUtf8(text));
        }
        // An empty list asks for no further glyphs, so this is the atlas as the texts left it.
        const FontAtlas& grown = font->atlas(test.size, {});
        EXPECT_EQ(grown.width() > 256, test.grows) << grown.width();
        const FontAtlas& full = font_->atlas(test.size);
        for (const std::string& text : test.texts) {
            SCOPED_TRACE(text);
            std::vector<GlyphQuad> drawn = layoutText(grown, text, rect, {});
            std::vector<GlyphQuad> expected = layoutText(full, text, rect, {});
            // The loop below indexes both vectors by the size of the first, so a mismatch has to
            // stop the test.
            ASSERT_EQ(drawn.size(), expected.size());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                EXPECT_FLOAT_EQ(drawn[i].x0, expected[i].x0);
                EXPECT_FLOAT_EQ(drawn[i].y0, expected[i].y0);
                EXPECT_FLOAT_EQ(drawn[i].x1, expected[i].x1);
                EXPECT_FLOAT_EQ(drawn[i].y1, expected[i].y1);
                // Texture coordinates may differ, since a glyph can sit elsewhere on each atlas.
                // The coverage found through them is compared instead.
                EXPECT_EQ(inkOf(grown, drawn[i]), inkOf(full, expected[i])) << "glyph " << i;
            }
        }
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInsideTheRect) {
    const Rect rect{100, 200, 400, 100};
    struct Case {
        HorizontalAlignment horizontal;
        VerticalAlignment vertical;
    };
    // Each horizontal setting is paired with one vertical setting, so the switch on the horizontal
    // one below checks both axes.
    for (Case c : {Case{HorizontalAlignment::left, VerticalAlignment::top},
                   Case{HorizontalAlignment::center, VerticalAlignment::middle},
                   Case{HorizontalAlignment::right, VerticalAlignment::bottom}}) {
        TextLayoutSettings settings;
        settings.horizontal = c.horizontal;
        settings.vertical = c.vertical;
        Extent extent = extentOf(layoutText(atlas(), "Wake 07", rect, settings));
        SCOPED_TRACE(static_cast<int>(c.horizontal));
        EXPECT_GE(extent.left, rect.x - 2);
        EXPECT_LE(extent.right, rect.x + rect.width + 2);
        EXPECT_GE(extent.bottom, rect.y - 2);
        EXPECT_LE(extent.top, rect.y + rect.height + 2);
        float middle = (extent.left + extent.right) / 2;
        // The rect spans x 100 to 500 and y 200 to 300, with y growing upwards. Left and top
        // therefore need left < 105 and top > 288, the centre must lie near (300, 250), and right
        // and bottom need right > 495 and bottom < 212. The vertical margins are wider because
        // glyph quads need not fill the height of the line.
        switch (c.horizontal) {
            case HorizontalAlignment::left:
                EXPECT_LT(extent.left, rect.x + 5);
                EXPECT_GT(extent.top, rect.y + rect.height - 12);
                break;
            case HorizontalAlignment::center:
                EXPECT_NEAR(middle, rect.x + rect.width / 2, 4);
                EXPECT_NEAR((extent.bottom + extent.top) / 2, rect.y + rect.height / 2, 8);
                break;
            case HorizontalAlignment::right:
                EXPECT_GT(extent.right, rect.x + rect.width - 5);
                EXPECT_LT(extent.bottom, rect.y + 12);
                break;
        }
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksAtNewlines) {
    // Room for "aa aa" and not for "aa aa aa".
    const float pair = atlas().advance('a') * 4 + atlas().advance(' ');
    // The extra unit keeps rounding from wrapping a pair that just fits.
    const Rect narrow{0, 0, pair + 1, 400};
    TextLayoutSettings settings;
    // Counts lines by grouping quads whose top edges lie within half a line height of each other,
    // so tall and short letters on one line count once. It also sets the shared settings.wrap,
    // which stays true for the two empty-layout checks at the end.
    auto lineCount = [&](const std::string& text, bool wrap) {
        settings.wrap = wrap;
        std::vector<GlyphQuad> quads = layoutText(atlas(), text, narrow, settings);
        std::vector<float> baselines;
        for (const GlyphQuad& quad : quads) {
            bool known = false;
            for (float top : baselines) {
                known = known || std::abs(top - quad.y1) < atlas().lineHeight() / 2;
            }
            if (!known) {
                baselines.push_back(quad.y1);
            }
        }
        return baselines.size();
    };
    // Two words fit a line, so four words take two lines and five take three, the last holding one
    // word.
    EXPECT_EQ(lineCount("aa aa aa aa", true), 2u);
    EXPECT_EQ(lineCount("aa aa aa aa aa", true), 3u);
    EXPECT_EQ(lineCount("aa aa aa aa", false), 1u);
    EXPECT_EQ(lineCount("one\ntwo", false), 2u);
    // A word wider than the rect keeps a line of its own and is not cut.
    EXPECT_EQ(lineCount("aaaaaaaaaaaa", true), 1u);
    EXPECT_EQ(lineCount("aaaaaaaaaaaa aa", true), 2u);
    EXPECT_TRUE(layoutText(atlas(), "", narrow, settings).empty());
    EXPECT_TRUE(layoutText(atlas(), "   ", narrow, settings).empty());
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> codepoints;
    };
    // Valid sequences of one to four bytes come first: C3 A9 gives (3 << 6) | 0x29 = 0xE9. Each
    // bad byte then becomes one U+FFFD and good bytes after it survive. In E2 28 A1, 28 cannot
    // continue E2, so E2 is replaced, 28 is read as '(' and the stray A1 is replaced too.
    for (const Case& c : std::vector<Case>{
             {"A", {'A'}},
             {"\xC3\xA9", {0xE9}},
             {"\xE2\x82\xAC", {0x20AC}},
             {"\xF0\x9F\x8C\x8A", {0x1F30A}},
             {"\xC3", {0xFFFD}},
             {"\x80z", {0xFFFD, 'z'}},
             {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
         }) {
        EXPECT_EQ(decodeUtf8(c.text), c.codepoints) << c.text;
    }
}

TEST(FontTest, UnreadableOrBadFontsSayWhichFile) {
    std::string error;
    EXPECT_EQ(Font::load("/nonexistent/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    std::filesystem::path bogus = std::filesystem::temp_directory_path() / "wakeline-bogus.ttf";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // Font::load reads it.
    std::ofstream(bogus) << "not a font at all";
    EXPECT_EQ(Font::load(bogus, error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    std::filesystem::remove(bogus);
}

}  // namespace
}  // namespace wakeline::backend
