#pragma once

#include <memory>
#include <set>
#include <string>

#include "backends/common/device_resources.h"
#include "backends/common/environment_drawer.h"
#include "backends/common/scene_drawer.h"
#include "backends/common/shader_library.h"
#include "backends/common/view_setup.h"
#include "engine/render/graphics_device.h"

namespace wakeline {
class Runtime;
}

namespace wakeline::backend {

// The engine's graphics device on OpenGL: the render system hands it each camera to draw into
// the camera's image, the image effects' full-screen passes, and the finished picture to show
// in the window. A camera's view is the sky, the sea out to the horizon, then the scene.
class GlGraphics final : public GraphicsDevice {
  public:
    GlGraphics(Runtime& runtime, std::shared_ptr<RenderDevice> device,
               const std::filesystem::path& shaderFolder);
    ~GlGraphics() override;

    void uploadMesh(const Mesh& mesh) override;
    void drawCamera(const Camera& camera, RenderTexture& target) override;
    // A material whose shader has no file is drawn as a plain copy, said once per shader.
    void runFullScreenPass(const FullScreenPass& pass) override;
    void present(const RenderTexture& image) override;

    // Starts a frame in a window of that many pixels; false until present() shows a picture.
    void beginFrame(int pixelWidth, int pixelHeight);
    bool presentedThisFrame() const { return presented_; }
    // With no camera there is nothing to present: the window shows the background.
    void clearWindow();

    SceneLighting& lighting() { return lighting_; }
    WaterSettings& water() { return water_; }
    DeviceResources& resources() { return resources_; }
    ShaderLibrary& shaders() { return shaders_; }
    RenderDevice& device() { return *device_; }
    const SceneDrawer& scene() const { return scene_; }

  private:
    void drawFullScreen();

    Runtime& runtime_;
    std::shared_ptr<RenderDevice> device_;
    ShaderLibrary shaders_;
    DeviceResources resources_;
    EnvironmentDrawer environment_;
    SceneDrawer scene_;
    GeometryId fullScreen_;
    SceneLighting lighting_;
    WaterSettings water_;
    std::set<std::string> missingEffectShaders_;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    bool presented_ = false;
};

}  // namespace wakeline::backend
