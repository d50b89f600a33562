/*
 * Draws each camera's view and each image effect into an off-screen render target, then copies a
 * finished image to the window. A frame starts with beginFrame, which records the window size and
 * clears the presented flag; present sets that flag once it has drawn. The effects and the final
 * copy share one full-screen triangle and take their programs from the shader library, with "blit"
 * as the plain copy. Lighting and water settings are kept here between frames and handed to the
 * drawers with each camera.
 */
#include "backends/common/gl_graphics.h"

#include <iostream>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/full_screen_pass.h"
#include "engine/render/render_texture.h"

namespace wakeline::backend {

namespace {

ViewSetup viewOf(const Camera& camera, PixelRect viewport) {
    ViewSetup view;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    // Matrices apply right to left, so a world point goes through the view first and the
    // projection second.
    view.viewProjection = view.projection * view.view;
    view.position = camera.transform().position();
    view.forward = camera.transform().forward();
    view.farPlane = camera.farClipPlane;
    view.viewport = viewport;
    return view;
}

}  // namespace

// Members are built in the order the class declares them, so device_ is filled before the
// initialisers that use *device_, and shaders_ and resources_ exist before the two drawers that
// receive them.
GlGraphics::GlGraphics(Runtime& runtime, std::shared_ptr<RenderDevice> device,
                       const std::filesystem::path& shaderFolder)
    : runtime_(runtime),
      device_(std::move(device)),
      shaders_(*device_, shaderFolder),
      resources_(device_),
      environment_(*device_, shaders_),
      scene_(resources_, shaders_) {
    GridGeometry triangle = makeFullScreenTriangle();
    fullScreen_ = device_->createGeometry(triangle.vertices, triangle.indices);
}

GlGraphics::~GlGraphics() {
    // The body runs before the members are destroyed, so device_ is still there to take the
    // triangle back.
    device_->destroyGeometry(fullScreen_);
}

void GlGraphics::uploadMesh(const Mesh& mesh) {
    resources_.geometry(mesh);
}

void GlGraphics::beginFrame(int pixelWidth, int pixelHeight) {
    // A size below one becomes one, so a 0 by 600 window gives a 1 by 600 viewport, not an empty
    // one.
    pixelWidth_ = pixelWidth > 0 ? pixelWidth : 1;
    pixelHeight_ = pixelHeight > 0 ? pixelHeight : 1;
    presented_ = false;
}

void GlGraphics::drawCamera(const Camera& camera, RenderTexture& target) {
    PixelRect viewport{0, 0, target.width(), target.height()};
    device_->bindRenderTarget(resources_.renderTarget(target), viewport);
    // glClear obeys the scissor rectangle, so one left over from earlier drawing would leave part
    // of the target uncleared.
    device_->setScissor(nullptr);
    device_->clear(camera.backgroundColor);
    ViewSetup view = viewOf(camera, viewport);
    environment_.drawSky(view, lighting_);
    environment_.drawWater(view, lighting_, water_, static_cast<float>(runtime_.time().time));
    scene_.draw(runtime_, view, lighting_);
}

void GlGraphics::drawFullScreen() {
    device_->draw(fullScreen_, {BlendMode::opaque, false, false, false});
}

void GlGraphics::runFullScreenPass(const FullScreenPass& pass) {
    if (pass.source == nullptr || pass.destination == nullptr) {
        return;
    }
    const std::string name = shaderFileName(pass.material.shaderName());
    ProgramId program =
        shaders_.hasShader(name) ? shaders_.program(name, "fullscreen") : ProgramId{};
    if (program.isEmpty()) {
        // insert reports true only for a name not yet in the set, which limits the message to one
        // per shader file name.
        if (missingEffectShaders_.insert(name).second) {
            std::cerr << "graphics: no image-effect shader \"" << pass.material.shaderName()
                      << "\" (content/shaders/" << name
                      << ".frag); the effect is drawn as a copy\n";
        }
        program = shaders_.program("blit", "fullscreen");
        if (program.isEmpty()) {
            return;
        }
    }
    // Both targets are looked up before the bind, because RenderDevice::createRenderTarget leaves
    // the screen's framebuffer bound.
    RenderTargetId destination = resources_.renderTarget(*pass.destination);
    TextureId source = device_->renderTargetTexture(resources_.renderTarget(*pass.source));
    device_->bindRenderTarget(destination,
                              {0, 0, pass.destination->width(), pass.destination->height()});
    device_->setScissor(nullptr);
    device_->useProgram(program);
    const Material& material = pass.material;
    for (const auto& [property, value] : material.floats()) {
        device_->setUniform(property, value);
    }
    for (const auto& [property, value] : material.colors()) {
        device_->setUniform(property, value);
    }
    // Unit 0 is kept for the source image, so the material's textures count from 1, and its own
    // "_MainTex" is passed over because the pass supplies that one.
    int unit = 1;
    for (const auto& [property, texture] : material.textures()) {
        if (property != "_MainTex") {
            device_->setTexture(property, unit++, resources_.texture(texture.get()));
        }
    }
    device_->setTexture("_MainTex", 0, source);
    drawFullScreen();
}

void GlGraphics::present(const RenderTexture& image) {
    ProgramId program = shaders_.program("blit", "fullscreen");
    device_->bindRenderTarget(RenderTargetId{}, {0, 0, pixelWidth_, pixelHeight_});
    device_->setScissor(nullptr);
    // Without the copy program presented_ stays false, so presentedThisFrame() does not claim a
    // picture.
    if (program.isEmpty()) {
        return;
    }
    device_->useProgram(program);
    device_->setTexture("_MainTex", 0,
                        device_->renderTargetTexture(resources_.renderTarget(image)));
    drawFullScreen();
    presented_ = true;
}

void GlGraphics::clearWindow() {
    device_->bindRenderTarget(RenderTargetId{}, {0, 0, pixelWidth_, pixelHeight_});
    device_->setScissor(nullptr);
    device_->clear(Color{0, 0, 0, 1});
}

}  // namespace wakeline::backend
