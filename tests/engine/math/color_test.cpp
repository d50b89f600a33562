/*
 * Pins the named colors, blending and products of the color type, mostly with exact comparisons
 * because the chosen values are representable in binary.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

TEST(Color, DefaultIsOpaqueWhiteAndClearIsTransparentBlack) {
    EXPECT_EQ(Color{}, Color::white());
    EXPECT_EQ(Color::clear(), (Color{0, 0, 0, 0}));
    EXPECT_EQ(Color::black(), (Color{0, 0, 0, 1}));
    EXPECT_NE(Color::red(), Color::green());
}

TEST(Color, LerpCoversAlphaAndClampsT) {
    Color faded = Color::lerp(Color::white(), Color::clear(), 0.25f);
    // Each channel goes a quarter of the way from 1 to 0, alpha included.
    EXPECT_EQ(faded, (Color{0.75f, 0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(Color::lerp(Color::red(), Color::blue(), 2), Color::blue());
    EXPECT_EQ(Color::lerp(Color::red(), Color::blue(), -1), Color::red());
}

TEST(Color, MultipliesComponentwiseAndByScalar) {
    // Alpha is multiplied too: 1 times 1 stays 1, whereas the scalar product below halves it.
    EXPECT_EQ(Color::gray() * Color::red(), (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(0.5f * Color::white(), Color::white() * 0.5f);
}

}  // namespace
}  // namespace wakeline
