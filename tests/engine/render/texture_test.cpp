/*
 * Checks images and sprites on their own, with no engine or device. Texture tests set and read
 * single pixels or decode PNG bytes that encodePng() builds in memory, so no image files are
 * needed. Sprite tests work out world size and UV rectangle from a cut in pixels, and the last
 * test fills and resizes a render texture.
 */
#include "engine/render/texture2d.h"

#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/core/content_error.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"

namespace wakeline {
namespace {

// PNG bytes of an image given top row first, as image files store it.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> file;
    // Called by stb with one piece of the file at a time, so it appends. A C callback cannot
    // capture, hence the vector travels through the context pointer.
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // The last argument is the length of a row in bytes: 2 pixels of 4 channels make 8.
    stbi_write_png_to_func(append, &file, width, height, 4, rgba.data(), width * 4);
    return file;
}

TEST(Texture2DTest, NewTexturesAreWhiteAndPixelsKeepEightBitsPerChannel) {
    Texture2D texture(3, 2);
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 2);
    EXPECT_EQ(texture.getPixel(2, 1), Color::white());
    // 0.5 * 255 = 127.5 is stored as 128 and 0.25 * 255 = 63.75 as 64, so both are rounded to the
    // nearest step; 1.5 and -1 lie outside 0 to 1.
    texture.setPixel(2, 1, {0.5f, 0.25f, 1.5f, -1});
    const Color stored = texture.getPixel(2, 1);
    EXPECT_NEAR(stored.r, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(stored.g, 64 / 255.0f, 1e-6f);
    EXPECT_EQ(stored.b, 1) << "clamped";
    EXPECT_EQ(stored.a, 0) << "clamped";
    EXPECT_EQ(texture.getPixel(1, 1), Color::white()) << "neighbours untouched";
}

TEST(Texture2DTest, ApplyHandsTheEditsToTheDevice) {
    Texture2D texture(1, 1);
    // The count by which a change of the pixels can be noticed: setPixel() leaves it alone and
    // apply() raises it, so many edits can go out as one.
    const auto revision = texture.revision();
    texture.setPixel(0, 0, Color::red());
    EXPECT_EQ(texture.revision(), revision) << "not before apply";
    texture.apply();
    EXPECT_GT(texture.revision(), revision);
}

TEST(Texture2DTest, PngRowsAreReadBottomFirst) {
    // Top row red, bottom row blue, half-transparent green at the bottom right.
    const auto file = encodePng(2, 2,
                                {255, 0, 0, 255, 255, 0, 0, 255,  //
                                 0, 0, 255, 255, 0, 255, 0, 128});
    const auto texture = Texture2D::fromPng(file, "textures/test.png");
    ASSERT_EQ(texture->width(), 2);
    ASSERT_EQ(texture->height(), 2);
    // y = 0 is the bottom row, so the file's first row ends up at y = 1.
    EXPECT_EQ(texture->getPixel(0, 1), Color::red());
    EXPECT_EQ(texture->getPixel(0, 0), Color::blue());
    EXPECT_NEAR(texture->getPixel(1, 0).a, 128 / 255.0f, 1e-6f);
}

TEST(Texture2DTest, ANonPngIsAContentErrorWithTheName) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {}, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}};
    for (const auto& bytes : bad) {
        try {
            Texture2D::fromPng(bytes, "textures/broken.png");
            // Reached only if fromPng() returned instead of throwing.
            ADD_FAILURE() << "decoded garbage";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find("textures/broken.png: not"), std::string::npos)
                << error.what();
        }
    }
    // 2x2 pixels of 4 bytes make the 16. Half the file still begins with the PNG signature, so the
    // failure has to come from the data that follows.
    auto truncated = encodePng(2, 2, std::vector<std::uint8_t>(16, 200));
    truncated.resize(truncated.size() / 2);
    EXPECT_THROW(Texture2D::fromPng(truncated, "textures/short.png"), ContentError);
}

TEST(SpriteTest, AOnePixelTextureMakesAOneUnitSprite) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    texture->setPixel(0, 0, Color::black());
    texture->apply();
    // 1 pixel at 1 pixel per unit is 1 unit wide and high.
    const auto sprite = Sprite::create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->rect(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 1);
    EXPECT_EQ(sprite->worldSize(), (Vector2{1, 1}));
    EXPECT_EQ(sprite->uvRect(), (Rect{0, 0, 1, 1}));
}

TEST(SpriteTest, ACutOfALargerTextureMapsToItsPartOfTheUvSquare) {
    auto texture = std::make_shared<Texture2D>(200, 100);
    // World size is 100 / 50 = 2 by 50 / 50 = 1. In UV the cut starts at 50 / 200 = 0.25 and
    // covers 100 / 200 = 0.5 by 50 / 100 = 0.5.
    const auto sprite = Sprite::create(texture, {50, 0, 100, 50}, {0, 0}, 50);
    EXPECT_EQ(sprite->worldSize(), (Vector2{2, 1}));
    EXPECT_EQ(sprite->uvRect(), (Rect{0.25f, 0, 0.5f, 0.5f}));
    // Takes the full rectangle, a centred pivot and 100 pixels per unit by default.
    const auto whole = Sprite::wholeTexture(texture);
    EXPECT_EQ(whole->rect(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(whole->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(whole->pixelsPerUnit(), 100);
}

TEST(RenderTextureTest, PixelsAreBlackUntilDrawnAndResizingKeepsTheSize) {
    RenderTexture image(4, 3);
    EXPECT_EQ(image.getPixel(3, 2), Color::black());
    image.fill(Color::green());
    EXPECT_EQ(image.getPixel(0, 0), Color::green());
    image.resize(8, 6);
    EXPECT_EQ(image.width(), 8);
    EXPECT_EQ(image.image().width(), 8);
    // The last pixel of the 8x6 image, outside the old 4x3 one: ground gained by resizing is black
    // too.
    EXPECT_EQ(image.getPixel(7, 5), Color::black());
}

}  // namespace
}  // namespace wakeline
