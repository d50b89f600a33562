#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/handle.h"
#include "engine/render/full_screen_pass.h"
#include "engine/render/render_texture.h"

namespace wakeline {

class Behaviour;
class Camera;
class GraphicsDevice;
class Material;
class Runtime;

// Drives the cameras at the render stage of every frame. For each enabled camera on an active
// object, in depth order (ties: the order they woke):
//   1. onPreRender of the enabled behaviours on the camera's object;
//   2. the graphics device (if any) draws the scene into the camera's screen-sized image;
//   3. image effects: each enabled behaviour on the camera's object, in component order, gets
//      onRenderImage(current image, next image); one that drew into the next image (a full-screen
//      pass) makes that the current image, one that did not is passed over;
//   4. the last camera's current image is presented by the device.
// Headless there is no device: nothing is drawn, but the hooks run and the passes are recorded.
class RenderSystem final : public EngineSystem {
  public:
    std::string_view name() const override { return "RenderSystem"; }
    FrameStage stage() const override { return FrameStage::render; }
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    // The runtime's render system, if it has one (a runtime has at most one).
    static RenderSystem* of(const Runtime& runtime);

    // Cameras add themselves when they wake.
    void addCamera(Camera& camera);
    Camera* mainCamera() const;
    // Enabled cameras on active objects, lowest depth first.
    std::vector<Camera*> camerasInDrawOrder() const;

    void recordPass(const RenderTexture& source, RenderTexture& destination,
                    const Material& material);
    // The passes of the latest render stage, in the order they ran.
    const std::vector<FullScreenPass>& passesLastFrame() const { return passes_; }
    std::size_t passCountTotal() const { return passCountTotal_; }
    // The picture of the latest frame's last camera (effects applied); null before the first.
    const RenderTexture* presentedImage() const { return presented_; }

    void render() override;
    std::string reportName() const override { return "render"; }
    void report(nlohmann::json& section) const override;

  private:
    // A camera and the images its frame is drawn through.
    struct CameraImages {
        Handle<Camera> camera;
        std::unique_ptr<RenderTexture> scene;
        std::unique_ptr<RenderTexture> effectA;
        std::unique_ptr<RenderTexture> effectB;
        // The behaviours on the camera's object besides the camera, as the runtime's hierarchy
        // change count stood at behavioursTakenAt.
        std::vector<Handle<Behaviour>> behaviours;
        std::optional<std::uint64_t> behavioursTakenAt;
    };
    void renderCamera(CameraImages& images, GraphicsDevice* device);
    // The behaviours of the camera's object besides the camera, taken again only after the
    // hierarchy changed: an object's components change only with a hierarchy change.
    const std::vector<Handle<Behaviour>>& behavioursOf(CameraImages& images) const;
    CameraImages* imagesOf(const Camera& camera);
    // camerasInDrawOrder into a list kept for its capacity.
    void collectCamerasInDrawOrder(std::vector<Camera*>& result) const;

    Runtime& runtime_;
    // A deque, so that a camera that wakes during a camera's hooks leaves its images in place.
    std::deque<CameraImages> cameras_;
    std::vector<Camera*> drawOrder_;  // this frame's, kept for its capacity
    std::vector<FullScreenPass> passes_;
    // Earlier frames' passes, whose materials' tables a new pass is copied over: a frame's passes
    // then allocate nothing once the first frames have run.
    std::vector<FullScreenPass> sparePasses_;
    std::size_t passCountTotal_ = 0;
    const Camera* currentCamera_ = nullptr;
    const RenderTexture* presented_ = nullptr;
};

}  // namespace wakeline
