/*
 * Checks that key names and key values convert both ways and that unknown text gives no key.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/key.h"

namespace wakeline {
namespace {

TEST(KeyNames, EveryKeyReadsBackFromItsName) {
    // Starts at 1 because value 0 is left out, and needs the values below keyCount to be
    // contiguous.
    for (int value = 1; value < keyCount; ++value) {
        const Key key = static_cast<Key>(value);
        const auto parsed = keyFromName(keyName(key));
        ASSERT_TRUE(parsed.has_value()) << keyName(key);
        EXPECT_EQ(*parsed, key) << keyName(key);
    }
}

TEST(KeyNames, ScriptNamesAndUnknownOnes) {
    EXPECT_EQ(keyFromName("keypad-enter"), Key::keypadEnter);
    EXPECT_EQ(keyFromName("return"), Key::returnKey);
    EXPECT_EQ(keyFromName("w"), Key::w);
    EXPECT_EQ(keyFromName("7"), Key::digit7);
    // Matching is case-sensitive: "w" parses, "W" does not.
    for (const std::string unknown : {"", "none", "W", "enter", "f1", "ab"}) {
        EXPECT_FALSE(keyFromName(unknown).has_value()) << unknown;
    }
}

}  // namespace
}  // namespace wakeline
