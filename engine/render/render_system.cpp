/*
 * Draws the registered cameras in depth order and runs the image effects of the behaviours beside
 * them. For each camera, renderCamera calls the pre-render hooks, has the device draw the scene,
 * then hands the image along the onRenderImage hooks. A hook that calls recordPass adds to
 * passes_, which renderCamera inspects to learn which image is now current. Hooks can change the
 * scene, so cameras and behaviours are held by handle and checked again before use.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cassert>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_device.h"

namespace wakeline {

RenderSystem::RenderSystem(Runtime& runtime) : runtime_(runtime) {}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::of(const Runtime& runtime) {
    return runtime.system<RenderSystem>();
}

// Adding a camera twice has no effect. The new entry has no images yet; renderCamera makes them on
// first use.
void RenderSystem::addCamera(Camera& camera) {
    if (imagesOf(camera) == nullptr) {
        cameras_.emplace_back().camera = Handle<Camera>(&camera);
    }
}

RenderSystem::CameraImages* RenderSystem::imagesOf(const Camera& camera) {
    for (CameraImages& images : cameras_) {
        if (images.camera.get() == &camera) {
            return &images;
        }
    }
    return nullptr;
}

// If several active cameras are marked main, the one added first wins.
Camera* RenderSystem::mainCamera() const {
    for (const CameraImages& images : cameras_) {
        Camera* camera = images.camera.get();
        if (camera && camera->isMain && camera->isActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Camera*> RenderSystem::camerasInDrawOrder() const {
    std::vector<Camera*> result;
    collectCamerasInDrawOrder(result);
    return result;
}

// Fills the caller's vector, so render can reuse the storage of drawOrder_ from frame to frame.
void RenderSystem::collectCamerasInDrawOrder(std::vector<Camera*>& result) const {
    result.clear();
    for (const CameraImages& images : cameras_) {
        Camera* camera = images.camera.get();
        if (camera && camera->isActiveAndEnabled()) {
            result.push_back(camera);
        }
    }
    // Stable, so equal depths keep the order the cameras woke; an insertion sort, as there are
    // a few cameras and it needs no buffer of its own each frame.
    for (std::size_t index = 1; index < result.size(); ++index) {
        Camera* const camera = result[index];
        std::size_t at = index;
        // The strict < stops at an equal depth. Depths 2, 0, 2 become 0, 2, 2: the 0 moves ahead
        // of the first 2, and the second 2 stays behind it.
        for (; at > 0 && camera->depth < result[at - 1]->depth; --at) {
            result[at] = result[at - 1];
        }
        result[at] = camera;
    }
}

// The camera comes from currentCamera_, which renderCamera sets, so a pass belongs to the camera
// whose hooks are running.
void RenderSystem::recordPass(const RenderTexture& source, RenderTexture& destination,
                              const Material& material) {
    // A spent pass is recycled along with the storage its material holds; the assignments below
    // replace what it carried.
    if (sparePasses_.empty()) {
        passes_.emplace_back();
    } else {
        passes_.push_back(std::move(sparePasses_.back()));
        sparePasses_.pop_back();
    }
    FullScreenPass& pass = passes_.back();
    pass.camera = Handle<Camera>(const_cast<Camera*>(currentCamera_));
    pass.source = &source;
    pass.destination = &destination;
    pass.material = material;
    // Without a device the pass is still recorded and counted, so the effect chain and the report
    // go on as usual.
    if (GraphicsDevice* device = runtime_.service<GraphicsDevice>()) {
        device->runFullScreenPass(pass);
    }
    ++passCountTotal_;
}

void RenderSystem::render() {
    // Old passes may point at images owned by cameras_, so they are retired before dead cameras
    // and their images are erased.
    for (FullScreenPass& pass : passes_) {
        sparePasses_.push_back(std::move(pass));
    }
    passes_.clear();
    presented_ = nullptr;
    GraphicsDevice* device = runtime_.service<GraphicsDevice>();
    // Destroyed cameras drop out, their images with them.
    std::erase_if(cameras_, [](const CameraImages& images) { return !images.camera.get(); });
    collectCamerasInDrawOrder(drawOrder_);
    // The order is fixed for this call: a camera added by a hook waits for the next one.
    for (Camera* camera : drawOrder_) {
        // A hook may destroy or disable a camera drawn later; the handle check covers that.
        if (CameraImages* images = imagesOf(*camera); images && camera->isActiveAndEnabled()) {
            renderCamera(*images, device);
        }
    }
    currentCamera_ = nullptr;
    // Holds the image of the last camera that finished, so with depths 0 and 1 the camera at 1 is
    // shown. It is null if none finished.
    if (presented_ != nullptr && device != nullptr) {
        device->present(*presented_);
    }
}

void RenderSystem::renderCamera(CameraImages& images, GraphicsDevice* device) {
    Camera& camera = *images.camera.get();
    currentCamera_ = &camera;
    for (const Handle<Behaviour>& behaviour : behavioursOf(images)) {
        if (behaviour && behaviour->isActiveAndEnabled()) {
            behaviour->onPreRender();
        }
    }
    // The hooks may have ended this camera. The handle is tested first because camera is a plain
    // reference. Returning here leaves presented_ at an earlier camera's image.
    if (!images.camera.get() || !camera.isActiveAndEnabled()) {
        return;
    }

    const int width = runtime_.screenWidth();
    const int height = runtime_.screenHeight();
    for (auto* image : {&images.scene, &images.effectA, &images.effectB}) {
        if (!*image) {
            *image = std::make_unique<RenderTexture>(width, height);
        }
        (*image)->resize(width, height);
    }
    if (device != nullptr) {
        device->drawCamera(camera, *images.scene);
    }

    RenderTexture* current = images.scene.get();
    for (const Handle<Behaviour>& behaviour : behavioursOf(images)) {
        if (!behaviour || !behaviour->isActiveAndEnabled()) {
            continue;
        }
        // The effect images alternate, so a hook is not handed one image as both source and
        // target: after scene comes effectA, then effectB, then effectA again.
        RenderTexture* next =
            current == images.effectA.get() ? images.effectB.get() : images.effectA.get();
        // An index, not an iterator, because recording a pass can grow passes_ and move its
        // storage.
        const std::size_t passesBefore = passes_.size();
        behaviour->onRenderImage(*current, *next);
        const bool drewIntoNext =
            std::any_of(passes_.begin() + static_cast<std::ptrdiff_t>(passesBefore), passes_.end(),
                        [next](const FullScreenPass& pass) { return pass.destination == next; });
        // A hook that drew nothing into next is skipped in the chain, and the following hook gets
        // the same two images.
        if (drewIntoNext) {
            current = next;
        }
    }
    presented_ = current;
}

const std::vector<Handle<Behaviour>>& RenderSystem::behavioursOf(CameraImages& images) const {
    const std::uint64_t changes = runtime_.hierarchyChanges();
    // Rebuilt only when the hierarchy counter differs from the one stored with the list. Enabled
    // state is not looked at here; the loops in renderCamera test it at each use.
    if (images.behavioursTakenAt != changes) {
        const Camera& camera = *images.camera.get();
        images.behaviours.clear();
        for (Behaviour* behaviour : camera.gameObject().getComponents<Behaviour>()) {
            if (behaviour != &camera) {
                images.behaviours.emplace_back(behaviour);
            }
        }
        images.behavioursTakenAt = changes;
    }
    return images.behaviours;
}

void RenderSystem::report(nlohmann::json& section) const {
    const Camera* main = mainCamera();
    // With no main camera this is JSON null.
    section["mainCamera"] = main ? nlohmann::json(main->gameObject().path()) : nlohmann::json();
    section["cameras"] = camerasInDrawOrder().size();
    nlohmann::json passes = nlohmann::json::array();
    for (const FullScreenPass& pass : passes_) {
        // A recorded pass can outlive its camera until the next render; the path is then an empty
        // string.
        const Camera* camera = pass.camera.get();
        passes.push_back({{"camera", camera ? camera->gameObject().path() : std::string()},
                          {"shader", pass.material.shaderName()}});
    }
    section["passesLastFrame"] = std::move(passes);
    section["passCountTotal"] = passCountTotal_;
}

}  // namespace wakeline
