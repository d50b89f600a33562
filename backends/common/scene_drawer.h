#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "backends/common/device_resources.h"
#include "backends/common/shader_library.h"
#include "backends/common/view_setup.h"

namespace wakeline {
class Material;
class Mesh;
class Runtime;
}  // namespace wakeline

namespace wakeline::backend {

// Draws the renderers of the loaded scenes as one camera sees them: mesh renderers and skinned
// mesh renderers as meshes with their first material, then line renderers as camera-facing
// ribbons, then the see-through meshes back to front, then particle systems as billboards.
class SceneDrawer {
  public:
    SceneDrawer(DeviceResources& resources, ShaderLibrary& shaders);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    void draw(const Runtime& runtime, const ViewSetup& view, const SceneLighting& lighting);

    // Renderers drawn by the last draw (meshes and lines).
    int drawnLastFrame() const { return drawn_; }

  private:
    struct MeshDraw {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        Matrix4x4 model;
        float distance = 0;
    };
    // The program a material's shader name stands for: a shader file of that name (lower case,
    // '/' as '_') when there is one, else the lit shader.
    ProgramId programFor(const Material& material);
    void applyMaterial(const Material& material);
    void drawMeshes(std::vector<MeshDraw>& draws, const ViewSetup& view,
                    const SceneLighting& lighting, bool transparent);

    DeviceResources& resources_;
    ShaderLibrary& shaders_;
    // One see-through draw of world-space geometry built this frame; false when there is none.
    bool drawBatch(GeometryId geometry, const std::vector<Vertex>& vertices,
                   const std::vector<std::uint32_t>& indices, const char* shader,
                   const ViewSetup& view, const SceneLighting& lighting);

    GeometryId lines_;
    GeometryId particles_;
    std::vector<Vertex> lineVertices_;
    std::vector<std::uint32_t> lineIndices_;
    std::vector<Vertex> particleVertices_;
    std::vector<std::uint32_t> particleIndices_;
    int drawn_ = 0;
};

// "Unlit/Color" -> "unlit_color": the shader file a material's shader name looks for.
std::string shaderFileName(const std::string& shaderName);

}  // namespace wakeline::backend
