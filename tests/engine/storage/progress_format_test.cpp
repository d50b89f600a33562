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
    // Bytes outside ASCII can be terminal controls too (0x9b starts a sequence on some).
    EXPECT_EQ(quotedForMessage("\x1b[2J\x9b"), "\"\\x1b[2J\\x9b\"");
}

// What the reader says about files that are not damaged lines but not text at all.
TEST(ProgressFormatTest, ZeroFilledAndOversizedFilesAreNamedForWhatTheyAre) {
    struct Case {
        std::string name;
        std::string text;
        int line;
        std::string cause;
    };
    const std::string good = formatProgress({{"TotalCoins", 5}});
    const Case cases[] = {
        {"zero-filled", std::string(4096, '\0'), 1, "the file holds only zero bytes (zero-filled)"},
        {"zeros after a good line", "wakeline-progress 1\n" + std::string(20, '\0'), 2,
         "zero bytes at byte 21 (the file is zero-filled or not text)"},
        {"larger than a saved file may be", good + std::string(1u << 20, 'x'), 1,
         "the file is larger than 1048576 bytes, the most a saved-progress file may have"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ProgressParseResult parsed = parseProgress(testCase.text);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, testCase.line);
        EXPECT_EQ(parsed.error->cause, testCase.cause);
        EXPECT_TRUE(parsed.values.empty());
    }
}

}  // namespace
}  // namespace wakeline
