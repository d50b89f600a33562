#pragma once

namespace wakeline {

class Camera;
class Mesh;
class RenderTexture;
struct FullScreenPass;

// The drawing backend as the engine's data side sees it: a runtime service set by the desktop
// backend (none headless). The render system calls it at the render stage of each frame.
class GraphicsDevice {
  public:
    virtual ~GraphicsDevice() = default;
    // The mesh is about to drop its arrays for good: copy them to the device now (and keep the
    // device copy in mesh.setDeviceData, so it lives as long as the mesh).
    virtual void uploadMesh(const Mesh& mesh) = 0;
    // Draws the loaded scenes' renderers as the camera sees them into target (screen sized).
    virtual void drawCamera(const Camera& camera, RenderTexture& target) = 0;
    // Draws pass.source into pass.destination through pass.material, one full-screen quad.
    virtual void runFullScreenPass(const FullScreenPass& pass) = 0;
    // Shows the finished picture of the frame's last camera.
    virtual void present(const RenderTexture& image) = 0;
};

}  // namespace wakeline
