#pragma once

#include <string>
#include <string_view>

namespace wakeline {

class ProgressStore;
class Runtime;

// The keys of the saved progress, the one list of them. Values are integers; an absent key reads
// 0, and the game relies on that (no first-run set-up).
namespace savedKeys {

inline constexpr std::string_view totalCoins = "TotalCoins";    // coin balance
inline constexpr std::string_view levelCount = "LevelCount";    // level index to play next
inline constexpr std::string_view replayCount = "ReplayCount";  // wraps of the level cycle
inline constexpr std::string_view gameCounter = "GameCounter";  // starts of the game scene
inline constexpr std::string_view selectedGunIndex = "SelectedGunIndex";    // selected livery
inline constexpr std::string_view selectedSkinIndex = "SelectedSkinIndex";  // selected rider skin
inline constexpr std::string_view soundOff = "SoundOff";  // 1 = the player switched sound off
// Families: the prefix followed directly by the index in plain decimal digits ("CharacterGun3").
inline constexpr std::string_view characterGun = "CharacterGun";    // 1 = livery unlocked
inline constexpr std::string_view characterSkin = "CharacterSkin";  // 1 = skin owned

// "CharacterGun" + index, "CharacterSkin" + index.
std::string characterGunKey(int index);
std::string characterSkinKey(int index);

}  // namespace savedKeys

// The saved-progress store of the runtime (its ProgressStore service). The application sets it
// before any scene loads; a game scene without one is a programmer error.
ProgressStore& savedProgress(const Runtime& runtime);

}  // namespace wakeline
