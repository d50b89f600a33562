/*
 * Copies the colour and main texture from the skinned mesh found on the rider to the one found on
 * the ragdoll.
 */
#include "game/rider/ragdoll_skin.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace wakeline {

void wearRiderSkin(GameObject& ragdoll, const GameObject& rider) {
    SkinnedMeshRenderer* bodySkin = ragdoll.getComponentInChildren<SkinnedMeshRenderer>();
    const SkinnedMeshRenderer* riderSkin = rider.getComponentInChildren<SkinnedMeshRenderer>();
    // If a mesh or material is missing on either side, the ragdoll keeps its own look.
    if (bodySkin == nullptr || riderSkin == nullptr || !bodySkin->material() ||
        !riderSkin->sharedMaterial()) {
        return;
    }
    bodySkin->material()->setColor(riderSkin->sharedMaterial()->color());
    bodySkin->material()->setMainTexture(riderSkin->sharedMaterial()->mainTexture());
}

}  // namespace wakeline
