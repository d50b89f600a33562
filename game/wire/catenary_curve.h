#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector3.h"

namespace wakeline {

// The hyperbolic cosine, (e^t + e^-t) * 0.5, from two single-precision exponentials: the wire's
// shape depends on these exact float results, so no double-precision library cosh is used.
float CosH(float t);
// a * CosH(x / a): the height of the catenary with parameter a at x from its lowest point.
float calculateCatenary(float a, float x);

// A sampling that would need more points than this is refused: a spacing tiny against the
// distance would otherwise ask for an unbounded allocation. At the default spacing of 0.1 this
// is a wire 6.5 km long.
inline constexpr std::size_t maxWirePoints = 65536;

// Samples the wire hanging from start to end into points (world coordinates), replacing its
// contents but keeping its capacity so a per-frame caller allocates only when the line grows.
//
// N = truncation of distance / resolution + 1 (single precision) points: point 0 is start, point
// N - 1 is end (with N = 1 the single point is end), and the interior points lie on the straight
// line at resolution spacing, lowered straight down by
//   calculateCatenary(catenary, -d / 2) - calculateCatenary(catenary, resolution * i - d / 2).
//
// Returns false and leaves points empty when no wire can be drawn: resolution not above 0,
// catenary 0, a non-finite anchor, a sag beyond single precision (the catenary tiny against the
// distance) or more than maxWirePoints points.
bool sampleCatenary(Vector3 start, Vector3 end, float resolution, float catenary,
                    std::vector<Vector3>& points);

}  // namespace wakeline
