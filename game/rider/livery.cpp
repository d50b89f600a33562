/*
 * Reads the selected livery index from saved progress and puts the matching texture on each
 * renderer that has a material.
 */
#include "game/rider/livery.h"

#include <iostream>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "engine/storage/progress_store.h"
#include "game/common/saved_keys.h"

namespace wakeline {

namespace {

constexpr std::string_view SelectGun = savedKeys::selectedGunIndex;

int selectedLivery(const Component& owner) {
    return savedProgress(owner.runtime()).getInt(SelectGun);
}

}  // namespace

void paintLivery(const Component& owner, const std::vector<std::shared_ptr<Texture2D>>& textures,
                 std::span<const Handle<MeshRenderer>* const> renderers) {
    bool reported = false;
    for (const Handle<MeshRenderer>* renderer : renderers) {
        const int index = selectedLivery(owner);
        // Checked before the index, so a call whose renderers are all empty reports nothing even
        // when the selection has no texture.
        if (!*renderer || !(*renderer)->material()) {
            continue;
        }
        // With 3 textures, indices 0 to 2 pass; -1 and 3 are refused here, before they could index
        // outside the vector.
        if (index < 0 || index >= static_cast<int>(textures.size())) {
            // Limits a call to one message, since the same bad index would otherwise be reported
            // again for the next renderer.
            if (reported) {
                continue;
            }
            reported = true;
            std::cerr << "wakeline: saved progress: " << SelectGun << ": livery " << index
                      << " has no texture on " << owner.gameObject().path() << " ("
                      << textures.size() << " liveries); the jet ski keeps its paint\n";
            continue;
        }
        (*renderer)->material()->setMainTexture(textures[index]);
    }
}

}  // namespace wakeline
