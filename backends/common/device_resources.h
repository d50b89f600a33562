#pragma once

#include <memory>

#include "backends/common/render_device.h"

namespace wakeline {
class Mesh;
class Texture;
class RenderTexture;
}  // namespace wakeline

namespace wakeline::backend {

// Device copies of the engine's meshes and textures, kept in each asset's device-data slot and
// refreshed when its revision changes, so device memory lives exactly as long as the asset. An
// asset that outlives the device (the asset database outlives the window) drops its copy
// without touching the gone context, and a later device makes its own.
class DeviceResources {
  public:
    explicit DeviceResources(std::shared_ptr<RenderDevice> device);
    ~DeviceResources();
    DeviceResources(const DeviceResources&) = delete;
    DeviceResources& operator=(const DeviceResources&) = delete;

    // Empty when the mesh has no triangles (or was released before it was ever uploaded).
    GeometryId geometry(const Mesh& mesh);
    // The texture's device copy: a render texture's target picture, or a Texture2D's pixels; a
    // 1 x 1 white texture for none, so every shader can sample.
    TextureId texture(const Texture* texture);
    TextureId whiteTexture() const { return white_; }
    // The device target a render texture is drawn into, made or resized to its size.
    RenderTargetId renderTarget(const RenderTexture& texture);

    RenderDevice& device() { return *device_; }

  private:
    std::shared_ptr<RenderDevice> device_;
    TextureId white_;
};

}  // namespace wakeline::backend
