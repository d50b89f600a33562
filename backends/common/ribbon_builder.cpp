/*
 * Turns a polyline into an indexed triangle strip in three passes: one measures the running
 * length, one emits a left and right vertex for each strip point, and one joins neighbouring pairs
 * with two triangles. The output vectors are only appended to, so many lines can share one pair of
 * vectors and one draw.
 */
#include "backends/common/ribbon_builder.h"

#include "engine/math/math_functions.h"

namespace wakeline::backend {

namespace {

// A unit vector across the line and the view; any perpendicular when they are parallel.
Vector3 sideways(Vector3 tangent, Vector3 toCamera) {
    Vector3 side = Vector3::cross(tangent, toCamera);
    // The cross product vanishes when the line points at the camera, or the camera sits on the
    // point. A vertical line is parallel to up as well, hence the last resort.
    if (side.lengthSquared() < 1e-12f) {
        side = Vector3::cross(tangent, Vector3::up());
        if (side.lengthSquared() < 1e-12f) {
            side = Vector3::right();
        }
    }
    return side.normalized();
}

}  // namespace

void buildRibbon(std::span<const Vector3> points, Vector3 cameraPosition, const RibbonStyle& style,
                 std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    const std::size_t count = points.size();
    if (count < 2) {
        return;
    }
    // A loop repeats the first point at the end, so the strip closes.
    const std::size_t stripPoints = style.loop ? count + 1 : count;
    auto pointAt = [&](std::size_t i) { return points[i % count]; };

    std::vector<float> distance(stripPoints, 0.0f);
    for (std::size_t i = 1; i < stripPoints; ++i) {
        distance[i] = distance[i - 1] + Vector3::distance(pointAt(i - 1), pointAt(i));
    }
    const float total = distance.back();

    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < stripPoints; ++i) {
        Vector3 point = pointAt(i);
        // In a loop of 4 points, i = 0 looks back to point 3 and i = 4 (point 0 again) looks ahead
        // to point 1, so both copies of the first point get the same tangent.
        Vector3 previous = i > 0 ? pointAt(i - 1) : (style.loop ? pointAt(count - 1) : point);
        Vector3 next = i + 1 < stripPoints ? pointAt(i + 1) : (style.loop ? pointAt(1) : point);
        Vector3 tangent = next - previous;
        if (tangent.lengthSquared() < 1e-12f) {
            tangent = Vector3::forward();
        }
        // Points at 0, 1 and 4 along a line give t = 0, 0.25 and 1. When all points coincide the
        // length is zero, so the index is used; stripPoints is at least 2 here, which keeps the
        // divisor above zero.
        float t = total > 0 ? distance[i] / total
                            : static_cast<float>(i) / static_cast<float>(stripPoints - 1);
        float halfWidth = math::lerp(style.startWidth, style.endWidth, t) * 0.5f;
        Color colour = Color::lerp(style.startColor, style.endColor, t);
        Vector3 toCamera = cameraPosition - point;
        Vector3 side = sideways(tangent.normalized(), toCamera) * halfWidth;
        Vector3 facing = toCamera.lengthSquared() > 0 ? toCamera.normalized() : Vector3::up();
        vertices.push_back({point - side, facing, {t, 0}, colour});
        vertices.push_back({point + side, facing, {t, 1}, colour});
    }
    for (std::size_t i = 0; i + 1 < stripPoints; ++i) {
        // Pair i sits at 2i and 2i + 1 after the earlier vertices: first = 10 and i = 1 give
        // triangles 12, 13, 14 and 13, 15, 14.
        auto a = first + static_cast<std::uint32_t>(2 * i);
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

}  // namespace wakeline::backend
