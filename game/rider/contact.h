#pragma once

namespace wakeline {

class GameObject;
struct Collision;

// The scene object of the collider that was touched: hit zones, stacks, ramps and obstacles are
// recognised by the components and layer of that very collider's object, even when it sits
// below another object's rigid body.
GameObject& touchedObject(const Collision& collision);

// The object of layer 9, the obstacle layer: contact with the rider or a hit zone throws the
// rider off.
inline constexpr int obstacleLayer = 9;
// The object of layer 10, the floating-object layer, carries a Floater.
inline constexpr int floatingObjectLayer = 10;

}  // namespace wakeline
