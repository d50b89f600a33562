#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/reflect/type_builder.h"

namespace wakeline {

class MeshRenderer;
class Texture2D;

// At the root of the ragdoll that replaces the rider when it is thrown off: paints its own
// jet-ski meshes in the selected livery and moves the point the death camera follows.
class Ragdoll : public Behaviour {
  public:
    Handle<Transform> CameraTarget;  // trails Target; the smooth-follow camera looks at it
    Handle<Transform> Target;        // a body part of the ragdoll
    std::vector<std::shared_ptr<Texture2D>> GetJetTextures;  // one per livery index
    Handle<MeshRenderer> WaterJetSkiL;
    Handle<MeshRenderer> WaterJetSkiHandleL;
    Handle<MeshRenderer> WaterJetSkiR;
    Handle<MeshRenderer> WaterJetSkiHandleR;

    static constexpr float cameraFollowRate = 2.5f;  // of the remaining gap per second

    static void reflect(TypeBuilder<Ragdoll>& type);

    void JetTexture();

  protected:
    void start() override;
    void update() override;
};

}  // namespace wakeline
