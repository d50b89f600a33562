#pragma once

#include <algorithm>
#include <cmath>

namespace wakeline {

// Sizes from content or code that are zero, negative or not numbers would break the collision
// shapes: they are taken as the smallest usable size instead.
inline float usableSize(float units) {
    constexpr float smallestUnits = 1e-4f;
    return std::isfinite(units) ? std::max(units, smallestUnits) : smallestUnits;
}

}  // namespace wakeline
