/*
 * Computes the points of a hanging wire by lowering a straight line between two ends. Settings and
 * sizes are checked first, so the buffer grows only for a wire that can be drawn.
 */
#include "game/wire/catenary_curve.h"

#include <cmath>
#include <cstdint>

namespace wakeline {

float CosH(float t) {
    return (std::exp(t) + std::exp(-t)) * 0.5f;
}

float calculateCatenary(float a, float x) {
    return a * CosH(x / a);
}

namespace {

bool isFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool sampleCatenary(Vector3 start, Vector3 end, float resolution, float catenary,
                    std::vector<Vector3>& points) {
    points.clear();
    // Written so that NaN settings fail too.
    if (!(resolution > 0.0f) || !(catenary != 0.0f) || !isFinite(start) || !isFinite(end)) {
        return false;
    }
    const float distance = Vector3::distance(start, end);
    const float count = distance / resolution + 1.0f;
    // The negated test also rejects a NaN count, and an accepted one fits the integer cast below.
    if (!(count < static_cast<float>(maxWirePoints + 1))) {
        return false;
    }
    const float minusHalfDistance = -0.5f * distance;
    // The curve is symmetric, so this one height serves both ends.
    const float offset = calculateCatenary(catenary, minusHalfDistance);
    // Every interior value lies between the ends' value and the lowest point's, so a finite
    // offset keeps all of them finite.
    if (!std::isfinite(offset)) {
        return false;
    }

    const auto pointCount = static_cast<std::size_t>(static_cast<std::int32_t>(count));
    points.resize(pointCount);
    points.front() = start;
    points.back() = end;
    const Vector3 direction = (end - start).normalized();
    // Distance 1 at resolution 0.3 gives 4 points: the start, 0.3, 0.6 and the end, so the last
    // gap is 0.4.
    for (std::size_t i = 1; i + 1 < pointCount; ++i) {
        const float along = resolution * static_cast<float>(i);
        const Vector3 base = start + direction * along;
        // With catenary 10 and distance 10, the middle hangs about 11.28 - 10 = 1.28 lower.
        const float sag = offset - calculateCatenary(catenary, along + minusHalfDistance);
        points[i] = {base.x, base.y - sag, base.z};
    }
    return true;
}

}  // namespace wakeline
