#pragma once
// Private to engine/physics: includes Bullet.

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>

#include <vector>

#include "engine/physics/contact_event.h"
#include "engine/physics/physics_handles.h"

namespace wakeline {

// Which shape pairs touch, step after step, and the begin and end events between one step and
// the next. Bullet keeps a manifold per close pair whose points may lie a little apart; a pair
// touches while any of its points is no further apart than touchingSeparationUnits.
class BulletContactTracker {
  public:
    static constexpr float touchingSeparationUnits = 0.005f;

    // Reads the manifolds after a step and appends the changes, sorted by shape pair.
    void update(btDispatcher& dispatcher, std::vector<ContactEvent>& events);
    // Ends at once every pair with one of the shapes, sorted by shape pair.
    void endPairsWith(const std::vector<ShapeId>& shapes, std::vector<ContactEvent>& events);
    int pairCount() const { return static_cast<int>(touching_.size()); }

  private:
    struct Pair {
        ShapeId first = 0;
        ShapeId second = 0;
        friend auto operator<=>(const Pair&, const Pair&) = default;
    };
    struct Touch {
        Pair pair;
        bool isTrigger = false;
    };
    struct Sample {
        Touch touch;
        ContactPoint point;
    };

    void gather(btDispatcher& dispatcher);

    // Sorted by pair.
    std::vector<Touch> touching_;
    // Reused from step to step.
    std::vector<Sample> samples_;
    std::vector<Touch> nextTouching_;
};

}  // namespace wakeline
