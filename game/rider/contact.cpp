/*
 * Resolves a contact to the object that carries the touched collider itself.
 */
#include "game/rider/contact.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace wakeline {

GameObject& touchedObject(const Collision& collision) {
    return collision.collider->gameObject();
}

}  // namespace wakeline
