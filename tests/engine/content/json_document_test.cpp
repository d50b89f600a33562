#include "engine/content/json_document.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

namespace wakeline {
namespace {

// Same value, and the same kind of value all the way down: nlohmann's == calls 5 and 5u and
// 5.0 equal, but the loaders read them apart (an unsigned where a signed number is wanted).
void expectSameValue(const nlohmann::json& expected, const nlohmann::json& actual,
                     const std::string& where) {
    ASSERT_EQ(expected.type(), actual.type()) << where;
    switch (expected.type()) {
        case nlohmann::json::value_t::array:
            ASSERT_EQ(expected.size(), actual.size()) << where;
            for (std::size_t index = 0; index < expected.size(); ++index) {
                expectSameValue(expected[index], actual[index],
                                where + "/" + std::to_string(index));
            }
            break;
        case nlohmann::json::value_t::object:
            ASSERT_EQ(expected.size(), actual.size()) << where;
            for (const auto& [key, value] : expected.items()) {
                ASSERT_TRUE(actual.contains(key)) << where << "/" << key;
                expectSameValue(value, actual[key], where + "/" + key);
            }
            break;
        case nlohmann::json::value_t::number_float: {
            // Bit for bit: -0.0 against 0.0 counts.
            const double wanted = expected.get<double>();
            const double got = actual.get<double>();
            EXPECT_EQ(0, std::memcmp(&wanted, &got, sizeof wanted)) << where;
            break;
        }
        default:
            EXPECT_EQ(expected, actual) << where;
    }
}

constexpr int deepEnough = 100;

// What the fast parser reads must be what nlohmann reads; what nlohmann refuses, the fast parser
// must leave to it.
void expectAsNlohmann(const std::string& text) {
    const std::optional<nlohmann::json> parsed = parseValidJson(text, deepEnough);
    nlohmann::json expected;
    try {
        expected = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        EXPECT_FALSE(parsed.has_value()) << "accepted what nlohmann refuses: " << text;
        return;
    }
    if (parsed) {
        expectSameValue(expected, *parsed, text);
    }
}

// The browser build has no simdjson: every text is left to nlohmann's parser there.
bool readsFast() {
    return parseValidJson("1", 1).has_value();
}

std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + "1" +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonDocument, ReadsEveryKindOfValueAsNlohmannDoes) {
    const char* texts[] = {
        "0",
        "-0",
        "[-0, 0, -0.0, 0.0]",
        "{\"a\": -0}",
        "-0e0",
        "-0.5",
        "7",
        "-7",
        "1.0",
        "1E2",
        "2.5e-3",
        "0.1",
        "1e-400",
        "4.9e-324",
        "1.7976931348623157e308",
        "18446744073709551615",
        "18446744073709551616",
        "9223372036854775807",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "\"text\"",
        "\"\\ud83d\\ude00 \\u00e9 \\n \\\" \\\\ \\/\"",
        "\"a\\u0000b\"",
        "\"\xc3\xa9\"",
        "true",
        "false",
        "null",
        "[]",
        "{}",
        " \n\t[ 1 , [ 2 , { } ] ] \r\n",
        "{\"a\": 1, \"a\": 2}",
        "{\"a\": [1, {\"b\": 2}], \"a\": {\"c\": 3}, \"a\": \"x\", \"a\": [true]}",
        "{\"d\": 1, \"c\": 2, \"a\": 3, \"b\": {}, \"e\": 4, \"c\": null, \"f\": []}",
        "{\"b\": [1, {\"c\": null}], \"a\": \"x\"}",
        "{\"long key that does not fit inline\": \"and a long value that does not either\"}"};
    for (const char* text : texts) {
        expectAsNlohmann(text);
    }
}

TEST(JsonDocument, LeavesFaultsToNlohmann) {
    const char* texts[] = {"",       "[1, 2,]",      "{\"a\" 1}",   "[1] x",    "01",
                           "1e400",  "-1e400",       "\"\\ud800\"", "\"\x01\"", "\"\xff\"",
                           "[1, 2",  "{\"a\": tru}", "nul",         "'text'",   "{1: 2}",
                           "\"open", "[-]",          "NaN",         "/* c */ 1"};
    const bool fast = readsFast();
    const std::string after = "{\"after\": [1, \"fault\"]}";
    for (const char* text : texts) {
        expectAsNlohmann(text);
        // The parser is kept from one text to the next: a fault must not spoil the next read.
        const std::optional<nlohmann::json> next = parseValidJson(after, deepEnough);
        ASSERT_EQ(fast, next.has_value()) << "after " << text;
        if (next) {
            expectSameValue(nlohmann::json::parse(after), *next, "after " + std::string(text));
        }
    }
}

// The nesting limit counts the root array or object as one, as the loaders' own check does.
TEST(JsonDocument, LeavesTextNestedTooDeepToTheCaller) {
    if (!readsFast()) {
        GTEST_SKIP() << "this build parses JSON with nlohmann's parser alone";
    }
    EXPECT_TRUE(parseValidJson(nested(3), 3).has_value());
    EXPECT_FALSE(parseValidJson(nested(4), 3).has_value());
    EXPECT_FALSE(parseValidJson("{\"a\": {\"b\": {\"c\": {}}}}", 3).has_value());
    EXPECT_TRUE(parseValidJson("{\"a\": {\"b\": {\"c\": 1}}}", 3).has_value());
    EXPECT_FALSE(parseValidJson(nested(100'000), 200).has_value());
}

// Texts of every size read the same, the small ones after a large one as well (the parser's
// buffers are kept between texts up to a size).
TEST(JsonDocument, ReadsLargeAndSmallTextsInTurn) {
    if (!readsFast()) {
        GTEST_SKIP() << "this build parses JSON with nlohmann's parser alone";
    }
    std::string large = "[";
    for (int item = 0; item < 300'000; ++item) {
        large += (item > 0 ? ",\"" : "\"") + std::to_string(item) + "\"";
    }
    large += "]";
    for (const std::string& text :
         {std::string("[1, {\"a\": 2.5}]"), large, std::string("{\"b\": [\"x\"]}"), large}) {
        const std::optional<nlohmann::json> parsed = parseValidJson(text, deepEnough);
        ASSERT_TRUE(parsed.has_value()) << text.substr(0, 40);
        expectSameValue(nlohmann::json::parse(text), *parsed, text.substr(0, 40));
    }
}

// The shipped content is what the game runs on: every file reads the same either way.
TEST(JsonDocument, ReadsEveryShippedFileAsNlohmannDoes) {
    if (!readsFast()) {
        GTEST_SKIP() << "this build parses JSON with nlohmann's parser alone";
    }
    std::size_t files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(WAKELINE_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::optional<nlohmann::json> parsed = parseValidJson(text.str(), deepEnough);
        ASSERT_TRUE(parsed.has_value()) << entry.path();
        expectSameValue(nlohmann::json::parse(text.str()), *parsed, entry.path().string());
        ++files;
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace wakeline
