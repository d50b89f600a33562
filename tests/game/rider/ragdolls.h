#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/rider/ragdoll.h"

namespace wakeline::testing {

// The ragdolls that replaced a rider: root objects with a Ragdoll component.
inline std::vector<GameObject*> ragdollsIn(const Scene& scene) {
    std::vector<GameObject*> found;
    for (Transform* root : scene.roots()) {
        if (root->gameObject().getComponent<Ragdoll>() != nullptr) {
            found.push_back(&root->gameObject());
        }
    }
    return found;
}

}  // namespace wakeline::testing
