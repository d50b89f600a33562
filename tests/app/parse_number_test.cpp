/*
 * Pins down the number text shared by scripts and options: parseNumber() reads it into a double,
 * float or integer and reports success, and shortestText() writes it. The two are tested together
 * at the end, because a written number must read back to the identical value.
 */
#include "app/parse_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace wakeline {
namespace {

// Input scripts and the command line read plain decimal text only, whole.
TEST(ParseNumber, RealNumbersInPlainDecimalFormOnly) {
    struct Case {
        const char* text;
        bool accepted;
        double value;
    };
    const Case cases[] = {
        {"0.5", true, 0.5},  {"-2", true, -2},   {"1e3", true, 1000}, {"3.", true, 3},
        {".25", true, 0.25}, {"", false, 0},     {"+1", false, 0},    {" 1", false, 0},
        {"1 ", false, 0},    {"0x10", false, 0}, {"1.5s", false, 0},  {"fast", false, 0},
        {"1e999", false, 0}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        // No case has the value -7, so finding it afterwards shows that nothing was written.
        double asDouble = -7;
        float asFloat = -7;
        EXPECT_EQ(parseNumber(c.text, asDouble), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(parseNumber(c.text, asFloat), c.accepted) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(asDouble, c.value) << c.text;
            EXPECT_FLOAT_EQ(asFloat, static_cast<float>(c.value)) << c.text;
        } else {
            EXPECT_EQ(asDouble, -7) << "a rejected text leaves the value: " << c.text;
        }
    }
}

TEST(ParseNumber, FloatRangeIsItsOwn) {
    float value = 0;
    // The largest float is about 3.4e38, so 1e39 overflows it but fits easily in a double.
    EXPECT_FALSE(parseNumber("1e39", value));
    double wide = 0;
    EXPECT_TRUE(parseNumber("1e39", wide));
}

TEST(ParseNumber, IntegersWholeAndInRange) {
    int value = -7;
    EXPECT_TRUE(parseNumber("42", value));
    EXPECT_EQ(value, 42);
    // Reading the leading 4 and ignoring the rest would be wrong: the whole text must be an
    // integer.
    EXPECT_FALSE(parseNumber("4.2", value));
    EXPECT_FALSE(parseNumber("99999999999", value));
    std::uint64_t seed = 0;
    // This is 2^64 - 1, the largest value the type holds.
    EXPECT_TRUE(parseNumber("18446744073709551615", seed));
    EXPECT_EQ(seed, std::numeric_limits<std::uint64_t>::max());
    // A minus sign must be refused for an unsigned type, not wrapped round to a huge seed.
    EXPECT_FALSE(parseNumber("-1", seed));
}

}  // namespace
}  // namespace wakeline

namespace wakeline {
namespace {

// What a recorded script writes reads back as the same number, in as few digits as that takes.
TEST(ParseNumber, ShortestTextReadsBackExactly) {
    for (double value : {0.0, 0.5, -2.0, 0.1, 1.0 / 3.0, 1e-7, 123456789.125, 1e300}) {
        const std::string text = shortestText(value);
        double back = -7;
        ASSERT_TRUE(parseNumber(text, back)) << text;
        // Exact equality on purpose: a tolerance would hide a lost last digit.
        EXPECT_EQ(back, value) << text;
    }
    for (float value : {0.1f, 1.0f / 3.0f, 540.25f}) {
        float back = -7;
        ASSERT_TRUE(parseNumber(shortestText(value), back)) << shortestText(value);
        EXPECT_EQ(back, value);
    }
    EXPECT_EQ(shortestText(0.5), "0.5");
    EXPECT_EQ(shortestText(0.1), "0.1");
    // The float must be formatted as a float; widened to double first, it would come out as
    // 0.10000000149011612.
    EXPECT_EQ(shortestText(0.1f), "0.1");
    EXPECT_EQ(shortestText(std::numeric_limits<double>::infinity()), "0");
}

}  // namespace
}  // namespace wakeline
