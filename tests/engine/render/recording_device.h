#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/full_screen_pass.h"
#include "engine/render/graphics_device.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace wakeline::testing {

// Stands where the desktop backend's device would: writes down what it is asked to do, and
// keeps a marker as each uploaded mesh's device data.
class RecordingDevice final : public GraphicsDevice {
  public:
    std::vector<std::string> calls;

    void uploadMesh(const Mesh& mesh) override {
        calls.push_back("upload " + mesh.name + " " + std::to_string(mesh.vertices().size()));
        mesh.setDeviceData(std::make_shared<std::string>("buffers of " + mesh.name));
    }
    void drawCamera(const Camera& camera, RenderTexture& target) override {
        calls.push_back("draw " + camera.gameObject().name() + " " +
                        std::to_string(target.width()) + "x" + std::to_string(target.height()));
    }
    void runFullScreenPass(const FullScreenPass& pass) override {
        calls.push_back("pass " + pass.material.shaderName());
    }
    void present(const RenderTexture& image) override {
        calls.push_back("present " + std::to_string(image.width()));
    }
};

}  // namespace wakeline::testing
