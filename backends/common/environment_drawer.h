#pragma once

#include <cstdint>
#include <vector>

#include "backends/common/shader_library.h"
#include "backends/common/view_setup.h"

namespace wakeline::backend {

struct WaterSettings {
    bool visible = true;
    float height = 0;  // world y of the calm surface
    float waveHeight = 0.25f;
    Color deepColor{0.03f, 0.22f, 0.36f, 1};
    Color shallowColor{0.10f, 0.46f, 0.58f, 1};
};

// Ring grid around the origin in the xz plane (y = 0): rings spaced ever wider out to
// outerRadius, so the sea is fine near the camera and reaches the horizon with few triangles.
struct GridGeometry {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};
GridGeometry makeWaterGrid(int ringCount, int segmentCount, float innerRadius, float outerRadius);

// One triangle that covers clip space, uv 0..1 across the visible square.
GridGeometry makeFullScreenTriangle();

// Draws the sky behind everything and the animated sea out to the horizon.
class EnvironmentDrawer {
  public:
    EnvironmentDrawer(RenderDevice& device, ShaderLibrary& shaders);
    ~EnvironmentDrawer();
    EnvironmentDrawer(const EnvironmentDrawer&) = delete;
    EnvironmentDrawer& operator=(const EnvironmentDrawer&) = delete;

    void drawSky(const ViewSetup& view, const SceneLighting& lighting);
    // timeSeconds moves the waves (the runtime's scaled time, so they stop with the game).
    void drawWater(const ViewSetup& view, const SceneLighting& lighting, const WaterSettings& water,
                   float timeSeconds);

  private:
    RenderDevice& device_;
    ShaderLibrary& shaders_;
    GeometryId waterGrid_;
    GeometryId fullScreen_;
    float gridSpacing_ = 1;
};

}  // namespace wakeline::backend
