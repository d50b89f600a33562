#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "backends/common/render_device.h"

namespace wakeline::backend {

struct RibbonStyle {
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool loop = false;  // joins the last point back to the first
};

// A line through world points as a flat strip that turns to face the camera: two vertices per
// point, each half the width to either side of the line, across both the line and the view.
// Width and colour blend from start to end by distance along the line. Appends to the vectors
// (indices are offset by the vertices already there). Fewer than two points make nothing.
void buildRibbon(std::span<const Vector3> points, Vector3 cameraPosition, const RibbonStyle& style,
                 std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace wakeline::backend
