#pragma once

#include <unordered_map>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

class Collider;
class GameObject;
class Scene;

// Hands contact and trigger changes to behaviours: for each change, in the order given, first
// the side of shapeA, then that of shapeB; each side's collider object's behaviours, then its
// body's object's when that is another object. Only behaviours enabled on active objects are
// called.
//
// Behaviours may change the world from their hooks; the changes that causes (ends of colliders
// that left) are delivered after the changes already under way, never in the middle of them.
class ContactDispatcher {
  public:
    // Resolves the events' shapes to colliders now, while the colliders are known, and queues
    // them. Shapes not in colliders are skipped.
    void enqueue(const std::vector<ContactEvent>& events,
                 const std::unordered_map<ShapeId, Collider*>& colliders);
    // Delivers what is queued, unless a delivery is already running (which then delivers it).
    void run();

    // Behaviours of this scene are not called until it is cleared (a scene being torn down
    // hears nothing of the contacts its colliders leave behind).
    void setQuietScene(const Scene* scene) { quietScene_ = scene; }

  private:
    struct Change {
        ContactEventKind kind;
        bool isTrigger;
        Collider* a;
        Collider* b;
        std::vector<ContactPoint> points;
    };

    void deliver(const Change& change);
    // One side: `self` is this side's collider, `other` the other side's.
    void tell(const Change& change, Collider& self, Collider& other, bool flipNormals);
    template <class Hook>
    void callBehaviours(GameObject& object, Hook&& hook);

    std::vector<Change> queue_;
    bool delivering_ = false;
    const Scene* quietScene_ = nullptr;
};

}  // namespace wakeline
