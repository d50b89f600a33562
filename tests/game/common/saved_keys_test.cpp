/*
 * Checks the two save keys built from a character index, for the gun and the skin, against literal
 * strings.
 */
#include <gtest/gtest.h>

#include "game/common/saved_keys.h"

namespace wakeline {
namespace {

TEST(SavedKeys, IndexedKeysAreThePrefixAndThePlainDecimalIndex) {
    struct Case {
        int index;
        const char* gun;
        const char* skin;
    };
    // Index 12 shows that a second digit is simply appended, without padding or separator.
    for (const Case& test :
         {Case{0, "CharacterGun0", "CharacterSkin0"}, Case{3, "CharacterGun3", "CharacterSkin3"},
          Case{12, "CharacterGun12", "CharacterSkin12"}}) {
        EXPECT_EQ(savedKeys::characterGunKey(test.index), test.gun);
        EXPECT_EQ(savedKeys::characterSkinKey(test.index), test.skin);
    }
}

}  // namespace
}  // namespace wakeline
