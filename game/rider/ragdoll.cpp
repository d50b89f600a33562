/*
 * Dresses the thrown rider's replacement and guides its camera point. The start paints the four
 * jet-ski meshes through paintLivery; each update then moves CameraTarget part of the way to
 * Target, and does nothing while either is empty.
 */
#include "game/rider/ragdoll.h"

#include <array>

#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "game/rider/livery.h"

namespace wakeline {

void Ragdoll::reflect(TypeBuilder<Ragdoll>& type) {
    type.field("CameraTarget", &Ragdoll::CameraTarget)
        .field("Target", &Ragdoll::Target)
        .field("GetJetTextures", &Ragdoll::GetJetTextures)
        .field("WaterJetSkiL", &Ragdoll::WaterJetSkiL)
        .field("WaterJetSkiHandleL", &Ragdoll::WaterJetSkiHandleL)
        .field("WaterJetSkiR", &Ragdoll::WaterJetSkiR)
        .field("WaterJetSkiHandleR", &Ragdoll::WaterJetSkiHandleR)
        .operation("JetTexture", &Ragdoll::JetTexture);
}

void Ragdoll::JetTexture() {
    const std::array renderers{&WaterJetSkiL, &WaterJetSkiHandleL, &WaterJetSkiR,
                               &WaterJetSkiHandleR};
    paintLivery(*this, GetJetTextures, renderers);
}

void Ragdoll::start() {
    JetTexture();
}

void Ragdoll::update() {
    if (!CameraTarget || !Target) {
        return;
    }
    // At a frame time of 0.02 s the blend is 2.5 * 0.02 = 0.05, so a gap of 4 units shrinks by
    // 0.2.
    CameraTarget->setPosition(Vector3::lerp(CameraTarget->position(), Target->position(),
                                            cameraFollowRate * runtime().time().deltaTime));
}

}  // namespace wakeline
