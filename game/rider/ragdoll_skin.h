#pragma once

namespace wakeline {

class GameObject;

// Dresses a ragdoll copy in the rider's skin: the colour and then the main texture of the first
// skinned mesh renderer in the rider's hierarchy go onto the first material of the first one in
// the ragdoll's. Either side without a skinned mesh (or a material) leaves the ragdoll as it is.
void wearRiderSkin(GameObject& ragdoll, const GameObject& rider);

}  // namespace wakeline
