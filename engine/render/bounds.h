#pragma once

#include "engine/math/vector3.h"

namespace wakeline {

// An axis-aligned box given by its centre and half size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    static Bounds fromMinMax(Vector3 minimum, Vector3 maximum) {
        return {(minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f};
    }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool contains(Vector3 point) const;
    // Grows the box just enough to hold point.
    void encapsulate(Vector3 point);

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace wakeline
