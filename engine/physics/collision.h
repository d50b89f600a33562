#pragma once

#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/contact_event.h"

namespace wakeline {

class Collider;
class GameObject;
class Rigidbody;

// What a behaviour learns about a solid contact that began or ended, seen from its own side.
// Transient: valid during the hook only; keep handles, not these pointers.
struct Collision {
    // The collider of this side that was touched (one of the body's when the hook runs on the
    // body's object).
    Collider* thisCollider = nullptr;
    // The other side: its collider, that collider's object and the body it belongs to (null for
    // a collider without a body).
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    // Where they touch as the contact begins, normals pointing from the other collider towards
    // this one; empty for an end.
    std::vector<ContactPoint> contacts;
    // The other body's velocity minus this one's (a collider without a body stands still), units
    // per second, as of the step that reported the change.
    Vector3 relativeVelocity;
};

}  // namespace wakeline
