#pragma once

namespace wakeline {

class Mesh;

// The drawing backend as the engine's data side sees it: a runtime service set by the desktop
// backend (none headless). Only the moments the data side must tell it about are here; drawing
// itself reads the scene's renderers.
class GraphicsDevice {
  public:
    virtual ~GraphicsDevice() = default;
    // The mesh is about to drop its arrays for good: copy them to the device now (and keep the
    // device copy in mesh.setDeviceData, so it lives as long as the mesh).
    virtual void uploadMesh(const Mesh& mesh) = 0;
};

}  // namespace wakeline
