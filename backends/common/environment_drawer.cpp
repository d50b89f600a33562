/*
 * Builds the meshes for the sea and the sky and draws them with the library's water and sky
 * programs. The constructor uploads a ring grid and a screen-covering triangle once, and the
 * destructor frees them, so the device has to outlive the drawer. Each draw makes its program
 * current, sets the uniforms from the view and lighting, and issues one draw call; the grid stays
 * fixed in memory and is moved by a uniform. An empty program makes the draw do nothing.
 */
#include "backends/common/environment_drawer.h"

#include <cmath>

#include "engine/math/math_functions.h"

namespace wakeline::backend {

namespace {
constexpr int ringCount = 96;
constexpr int segmentCount = 96;
constexpr float innerRadius = 0.5f;
}  // namespace

// Vertex 0 is the centre and the rings follow in order, giving 1 + rings * segments vertices. It
// needs at least two rings, because the growth exponent divides by rings - 1, and an inner radius
// above zero.
GridGeometry makeWaterGrid(int rings, int segments, float inner, float outer) {
    GridGeometry grid;
    grid.vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0, 0}, Color::white()});
    // Radius grows geometrically from inner to outer.
    const float growth = std::pow(outer / inner, 1.0f / static_cast<float>(rings - 1));
    // For 96 rings from 0.5 to 6000 the factor is 12000^(1/95), about 1.104, so each ring is about
    // a tenth wider than the last and ring 95 ends at 6000, give or take rounding.
    float radius = inner;
    for (int ring = 0; ring < rings; ++ring, radius *= growth) {
        for (int segment = 0; segment < segments; ++segment) {
            float angle =
                2.0f * math::pi * static_cast<float>(segment) / static_cast<float>(segments);
            grid.vertices.push_back({{radius * std::cos(angle), 0, radius * std::sin(angle)},
                                     {0, 1, 0},
                                     {0, 0},
                                     Color::white()});
        }
    }
    auto at = [segments](int ring, int segment) {
        // The 1 skips the centre vertex and the modulo closes the ring: with 96 segments, at(0,
        // 96) is vertex 1 again, the same as at(0, 0).
        return static_cast<std::uint32_t>(1 + ring * segments + (segment % segments));
    };
    for (int segment = 0; segment < segments; ++segment) {
        // A fan fills the disc inside the first ring. The order centre, next, current makes the
        // triangle's cross product point up, as the vertex normals do; the quads below keep the
        // same winding.
        grid.indices.insert(grid.indices.end(), {0u, at(0, segment + 1), at(0, segment)});
    }
    for (int ring = 0; ring + 1 < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            std::uint32_t a = at(ring, segment);
            std::uint32_t b = at(ring, segment + 1);
            std::uint32_t c = at(ring + 1, segment);
            std::uint32_t d = at(ring + 1, segment + 1);
            grid.indices.insert(grid.indices.end(), {a, b, c, b, d, c});
        }
    }
    return grid;
}

GridGeometry makeFullScreenTriangle() {
    GridGeometry triangle;
    // Reaching to 3 puts the edge x = 1 halfway along the side, where uv is 1, so the visible
    // square gets exactly 0..1 and the rest is clipped.
    triangle.vertices = {{{-1, -1, 0}, {0, 0, 1}, {0, 0}, Color::white()},
                         {{3, -1, 0}, {0, 0, 1}, {2, 0}, Color::white()},
                         {{-1, 3, 0}, {0, 0, 1}, {0, 2}, Color::white()}};
    triangle.indices = {0, 1, 2};
    return triangle;
}

EnvironmentDrawer::EnvironmentDrawer(RenderDevice& device, ShaderLibrary& shaders)
    : device_(device), shaders_(shaders) {
    GridGeometry grid = makeWaterGrid(ringCount, segmentCount, innerRadius, 6000.0f);
    waterGrid_ = device_.createGeometry(grid.vertices, grid.indices);
    GridGeometry triangle = makeFullScreenTriangle();
    fullScreen_ = device_.createGeometry(triangle.vertices, triangle.indices);
    gridSpacing_ = 8.0f;
}

EnvironmentDrawer::~EnvironmentDrawer() {
    device_.destroyGeometry(waterGrid_);
    device_.destroyGeometry(fullScreen_);
}

void EnvironmentDrawer::drawSky(const ViewSetup& view, const SceneLighting& lighting) {
    ProgramId program = shaders_.program("sky");
    if (program.isEmpty()) {
        return;
    }
    // setUniform names no program, so the program has to be current before the values are set.
    device_.useProgram(program);
    device_.setUniform("u_inverseViewProjection", view.viewProjection.inverse());
    device_.setUniform("u_horizonColor", lighting.horizonColor);
    device_.setUniform("u_zenithColor", lighting.zenithColor);
    device_.setUniform("u_lightDirection", lighting.lightDirection);
    device_.setUniform("u_lightColor", lighting.lightColor);
    device_.draw(fullScreen_, {BlendMode::opaque, false, false, false});
}

void EnvironmentDrawer::drawWater(const ViewSetup& view, const SceneLighting& lighting,
                                  const WaterSettings& water, float timeSeconds) {
    ProgramId program = shaders_.program("water");
    if (!water.visible || program.isEmpty()) {
        return;
    }
    device_.useProgram(program);
    applyLighting(device_, view, lighting);
    // The grid follows the camera in whole steps, so the waves do not slide with it.
    Vector3 centre{std::round(view.position.x / gridSpacing_) * gridSpacing_, water.height,
                   std::round(view.position.z / gridSpacing_) * gridSpacing_};
    // With a spacing of 8, a camera at x = 11 gives a centre at 8 and one at x = 13 gives 16. The
    // height comes from the settings, as the grid itself lies at y = 0.
    device_.setUniform("u_gridCentre", centre);
    device_.setUniform("u_time", timeSeconds);
    device_.setUniform("u_waveHeight", water.waveHeight);
    device_.setUniform("u_deepColor", water.deepColor);
    device_.setUniform("u_shallowColor", water.shallowColor);
    // The water takes the sky's horizon colour, so both draws work from the same value.
    device_.setUniform("u_skyColor", lighting.horizonColor);
    device_.draw(waterGrid_, {BlendMode::opaque, true, true, false});
}

}  // namespace wakeline::backend
