/*
 * Turns Bullet's contact points into begin and end events per shape pair. gather() flattens the
 * touching points into samples sorted by pair, and update() walks them alongside touching_, the
 * sorted pairs left by the previous call. The pairs seen then replace touching_. endPairsWith()
 * takes pairs out of that same list, so a later update() does not end them a second time.
 */
#include "engine/physics/bullet_contact_tracker.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

#include "engine/physics/bullet_collision_tag.h"
#include "engine/physics/bullet_conversions.h"
#include "engine/physics/bullet_shape.h"

namespace wakeline {

namespace {

ContactEvent endOf(ShapeId first, ShapeId second, bool isTrigger) {
    return {ContactEventKind::End, first, second, isTrigger, {}};
}

}  // namespace

void BulletContactTracker::gather(btDispatcher& dispatcher) {
    samples_.clear();
    for (int index = 0; index < dispatcher.getNumManifolds(); ++index) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(index);
        for (int pointIndex = 0; pointIndex < manifold.getNumContacts(); ++pointIndex) {
            const btManifoldPoint& point = manifold.getContactPoint(pointIndex);
            // A gap of exactly the limit still touches, and overlapping points have a negative
            // distance, so they pass too.
            if (point.getDistance() > touchingSeparationUnits) {
                continue;
            }
            const BulletShape& shape0 = shapeAt(*manifold.getBody0(), point.m_index0);
            const BulletShape& shape1 = shapeAt(*manifold.getBody1(), point.m_index1);
            // Bullet's normal points from body 1 towards body 0; ours from the higher id.
            bool inOrder = shape0.id() < shape1.id();
            Vector3 normal = fromBullet(point.m_normalWorldOnB);
            Sample sample;
            // The lower id goes first, so two shapes give the same key whichever body Bullet lists
            // first: 7 against 3 becomes {3, 7}, with the normal flipped below.
            sample.touch.pair =
                inOrder ? Pair{shape0.id(), shape1.id()} : Pair{shape1.id(), shape0.id()};
            sample.touch.isTrigger = shape0.isTrigger() || shape1.isTrigger();
            sample.point.position =
                fromBullet((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
            sample.point.normal = inOrder ? normal : -normal;
            sample.point.separationUnits = point.getDistance();
            samples_.push_back(sample);
        }
    }
    // Stable: points keep Bullet's order, which is itself deterministic.
    std::stable_sort(samples_.begin(), samples_.end(),
                     [](const Sample& a, const Sample& b) { return a.touch.pair < b.touch.pair; });
}

// Merges two sorted lists, so events come out in pair order. With {1,2} and {1,5} touching before
// and samples for {1,5} and {2,3} now, {1,2} ends, {1,5} goes on without an event and {2,3}
// begins.
void BulletContactTracker::update(btDispatcher& dispatcher, std::vector<ContactEvent>& events) {
    gather(dispatcher);
    nextTouching_.clear();
    auto previous = touching_.begin();
    auto sample = samples_.begin();
    while (previous != touching_.end() || sample != samples_.end()) {
        if (sample == samples_.end() ||
            (previous != touching_.end() && previous->pair < sample->touch.pair)) {
            events.push_back(
                endOf(previous->pair.first, previous->pair.second, previous->isTrigger));
            ++previous;
            continue;
        }
        Touch touch = sample->touch;
        bool isNew = previous == touching_.end() || touch.pair < previous->pair;
        if (isNew) {
            events.push_back({ContactEventKind::Begin,
                              touch.pair.first,
                              touch.pair.second,
                              touch.isTrigger,
                              {}});
        } else {
            ++previous;
        }
        // Runs for old pairs as well: a sample left behind would meet a previous that has already
        // moved on and be taken for a new pair.
        for (; sample != samples_.end() && sample->touch.pair == touch.pair; ++sample) {
            if (isNew) {
                events.back().points.push_back(sample->point);
            }
        }
        // Pairs arrive in ascending order, so the list is sorted as the next merge needs it.
        nextTouching_.push_back(touch);
    }
    std::swap(touching_, nextTouching_);
}

void BulletContactTracker::endPairsWith(const std::vector<ShapeId>& shapes,
                                        std::vector<ContactEvent>& events) {
    auto isGone = [&](ShapeId shape) {
        return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
    };
    // Erasing keeps the order of the rest, which update() relies on. A pair ended here that still
    // has touching points at the next update() begins anew.
    std::erase_if(touching_, [&](const Touch& touch) {
        if (!isGone(touch.pair.first) && !isGone(touch.pair.second)) {
            return false;
        }
        events.push_back(endOf(touch.pair.first, touch.pair.second, touch.isTrigger));
        return true;
    });
}

}  // namespace wakeline
