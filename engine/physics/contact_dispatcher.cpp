/*
 * Queues contact changes and turns each into hook calls on both sides. enqueue resolves shape ids
 * to colliders, run walks the queue, and deliver has tell build one side's view before
 * callBehaviours passes it to an object's behaviours. The queue and the delivering_ flag let hooks
 * call back into enqueue and run without nesting deliveries.
 */
#include "engine/physics/contact_dispatcher.h"

#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/type_cast.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace wakeline {

namespace {

// A collider without a body counts as standing still, so its velocity is zero.
Vector3 velocityOf(const Collider& collider) {
    const Rigidbody* body = collider.attachedRigidbody();
    return body != nullptr ? body->velocity() : Vector3{};
}

}  // namespace

void ContactDispatcher::enqueue(const std::vector<ContactEvent>& events,
                                const std::unordered_map<ShapeId, Collider*>& colliders) {
    for (const ContactEvent& event : events) {
        auto a = colliders.find(event.shapeA);
        auto b = colliders.find(event.shapeB);
        if (a != colliders.end() && b != colliders.end()) {
            queue_.push_back({event.kind, event.isTrigger, a->second, b->second, event.points});
        }
    }
}

void ContactDispatcher::run() {
    // A call made from inside a hook ends here; the loop already running reaches whatever was
    // queued.
    if (delivering_) {
        return;
    }
    delivering_ = true;
    // Hooks may queue more while this runs; an index loop picks those up in order.
    for (std::size_t index = 0; index < queue_.size(); ++index) {
        // Copied, because a hook that queues more can make queue_ reallocate and leave a reference
        // dangling.
        const Change change = queue_[index];
        deliver(change);
    }
    // Cleared only after the loop, since clearing earlier would drop changes that hooks added and
    // upset the index.
    queue_.clear();
    delivering_ = false;
}

void ContactDispatcher::deliver(const Change& change) {
    tell(change, *change.a, *change.b, false);
    tell(change, *change.b, *change.a, true);
}

void ContactDispatcher::tell(const Change& change, Collider& self, Collider& other,
                             bool flipNormals) {
    GameObject& own = self.gameObject();
    Rigidbody* body = self.attachedRigidbody();
    // Null when the collider sits on the body's own object, so that its behaviours are not told
    // twice.
    GameObject* bodyObject =
        body != nullptr && &body->gameObject() != &own ? &body->gameObject() : nullptr;
    if (change.isTrigger) {
        auto hook = [&](Behaviour& behaviour) {
            if (change.kind == ContactEventKind::Begin) {
                behaviour.onTriggerBegin(other);
            } else {
                behaviour.onTriggerEnd(other);
            }
        };
        callBehaviours(own, hook);
        if (bodyObject != nullptr) {
            callBehaviours(*bodyObject, hook);
        }
        return;
    }

    Collision collision;
    collision.thisCollider = &self;
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.attachedRigidbody();
    // A copy, so turning the normals for this side leaves the queued change as it was.
    collision.contacts = change.points;
    if (flipNormals) {
        // The world's normals point from shapeB towards shapeA.
        for (ContactPoint& point : collision.contacts) {
            point.normal = -point.normal;
        }
    }
    // If the other side moves at (3, 0, 0) and this one at (1, 0, 0), the result is (2, 0, 0).
    collision.relativeVelocity = velocityOf(other) - velocityOf(self);
    auto hook = [&](Behaviour& behaviour) {
        if (change.kind == ContactEventKind::Begin) {
            behaviour.onCollisionBegin(collision);
        } else {
            behaviour.onCollisionEnd(collision);
        }
    };
    callBehaviours(own, hook);
    if (bodyObject != nullptr) {
        callBehaviours(*bodyObject, hook);
    }
}

template <class Hook>
void ContactDispatcher::callBehaviours(GameObject& object, Hook&& hook) {
    // With no quiet scene set the pointer is null, which matches no object's scene.
    if (&object.scene() == quietScene_) {
        return;
    }
    // Hooks may add components to the object; an index loop keeps that safe.
    for (std::size_t index = 0; index < object.components().size(); ++index) {
        auto* behaviour = typeCast<Behaviour>(object.components()[index].get());
        // Checked right before each call, so a behaviour that an earlier hook disabled is passed
        // over.
        if (behaviour != nullptr && behaviour->isActiveAndEnabled()) {
            hook(*behaviour);
        }
    }
}

}  // namespace wakeline
