#include "engine/storage/progress_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace wakeline {
namespace {

// The checksums below were computed independently (Python's zlib.crc32), so this pins the file
// layout that older saves on players' phones depend on.
TEST(ProgressFormatTest, WritesTheDocumentedLayout) {
    EXPECT_EQ(formatProgress({{"TotalCoins", 150}, {"CharacterGun0", 1}}),
              "wakeline-progress 1\n"
              "CharacterGun0=1\n"
              "TotalCoins=150\n"
              "crc32 60cd7e6d\n");
    EXPECT_EQ(formatProgress({}), "wakeline-progress 1\ncrc32 d7d89b84\n");
}

TEST(ProgressFormatTest, RoundTripsExtremeValuesAndUnusualKeys) {
    const ProgressValues values = {
        {"TotalCoins", INT_MAX},
        {"Lowest", INT_MIN},
        {"Zero", 0},
        {"MinusOne", -1},
        {"CharacterSkin12", 1},
        {"with spaces ", 7},
        {"ключ", 3},
        {"#not a comment", 4},
        // Look like the checksum and header lines but hold '=', so they are value lines.
        {"crc32 00000000", 5},
        {"wakeline-progress 1", 6},
    };
    ProgressParseResult parsed = parseProgress(formatProgress(values));
    ASSERT_FALSE(parsed.error) << parsed.error->cause;
    EXPECT_EQ(parsed.values, values);
}

TEST(ProgressFormatTest, EmptyStoreRoundTrips) {
    ProgressParseResult parsed = parseProgress(formatProgress({}));
    ASSERT_FALSE(parsed.error) << parsed.error->cause;
    EXPECT_TRUE(parsed.values.empty());
}

TEST(ProgressFormatTest, KeyValidity) {
    struct Case {
        std::string_view key;
        bool isValid;
    };
    const Case cases[] = {
        {"TotalCoins", true},
        {"CharacterGun0", true},
        {"a key with spaces", true},
        {"ключ", true},
        {"", false},
        {"a=b", false},
        {"=", false},
        {"line\nbreak", false},
        {"carriage\rreturn", false},
        {"tab\there", false},
        {std::string_view("nul\0byte", 8), false},
        {"delete\x7f", false},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(isValidProgressKey(testCase.key), testCase.isValid)
            << quotedForMessage(testCase.key);
    }
}

TEST(ProgressFormatTest, QuotedTextCannotBreakAMessage) {
    EXPECT_EQ(quotedForMessage("TotalCoins"), "\"TotalCoins\"");
    EXPECT_EQ(quotedForMessage("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(quotedForMessage("line\nbreak\x7f"), "\"line\\x0abreak\\x7f\"");
    EXPECT_EQ(quotedForMessage(std::string(50, 'x')), "\"" + std::string(40, 'x') + "\"...");
}

}  // namespace
}  // namespace wakeline
