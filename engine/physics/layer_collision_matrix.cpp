/*
 * Keeps one bit mask per layer, in which a set bit means that the two layers collide. Each change
 * is written to both layers' rows, so a query needs to read just one.
 */
#include "engine/physics/layer_collision_matrix.h"

#include <cassert>

namespace wakeline {

namespace {

// Called only from asserts, which vanish under NDEBUG and would leave it unused.
[[maybe_unused]] bool isLayer(int layer) {
    return layer >= 0 && layer < layerCount;
}

}  // namespace

LayerCollisionMatrix::LayerCollisionMatrix() {
    rows_.fill(allLayers);
}

void LayerCollisionMatrix::setLayersCollide(int layerA, int layerB, bool collide) {
    assert(isLayer(layerA) && isLayer(layerB) && "physics layers run 0..31");
    if (collide) {
        // For layers 3 and 5 this sets layer 5's bit in row 3 and layer 3's bit in row 5.
        rows_[layerA] |= layerBit(layerB);
        rows_[layerB] |= layerBit(layerA);
    } else {
        rows_[layerA] &= ~layerBit(layerB);
        rows_[layerB] &= ~layerBit(layerA);
    }
}

bool LayerCollisionMatrix::doLayersCollide(int layerA, int layerB) const {
    assert(isLayer(layerA) && isLayer(layerB) && "physics layers run 0..31");
    return (rows_[layerA] & layerBit(layerB)) != 0;
}

LayerMask LayerCollisionMatrix::collidingLayers(int layer) const {
    assert(isLayer(layer) && "physics layers run 0..31");
    return rows_[layer];
}

}  // namespace wakeline
