/*
 * Tests a point against the box and grows the box, both by way of its corners; fromMinMax turns
 * grown corners back into centre and half size.
 */
#include "engine/render/bounds.h"

#include <algorithm>

namespace wakeline {

bool Bounds::contains(Vector3 point) const {
    const Vector3 low = min();
    const Vector3 high = max();
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y &&
           point.z >= low.z && point.z <= high.z;
}

// With x from -1 to 1, the point x = 3 gives -1 to 3: centre 1, extents 2.
void Bounds::encapsulate(Vector3 point) {
    const Vector3 low = min();
    const Vector3 high = max();
    *this = fromMinMax(
        {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)},
        {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)});
}

}  // namespace wakeline
