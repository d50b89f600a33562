/*
 * Builds the indexed save keys and fetches the progress store from the runtime's services.
 */
#include "game/common/saved_keys.h"

#include <cassert>

#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"

namespace wakeline {

std::string savedKeys::characterGunKey(int index) {
    // string_view has no operator+ with std::string, hence the explicit copy; index 3 gives
    // "CharacterGun3".
    return std::string(characterGun) + std::to_string(index);
}

std::string savedKeys::characterSkinKey(int index) {
    return std::string(characterSkin) + std::to_string(index);
}

ProgressStore& savedProgress(const Runtime& runtime) {
    ProgressStore* store = runtime.service<ProgressStore>();
    assert(store && "no ProgressStore service: set one on the runtime before loading a scene");
    return *store;
}

}  // namespace wakeline
