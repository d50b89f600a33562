#pragma once

#include "engine/core/handle.h"
#include "engine/render/material.h"

namespace wakeline {

class Camera;
class RenderTexture;

// One draw of a whole image into another through a material's shader, as an image effect asks
// for it. The material is kept as it was at that moment, so what the shader was given can be
// read afterwards.
struct FullScreenPass {
    Handle<Camera> camera;
    // The render system's images; valid until the next frame's render stage.
    const RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    Material material;
};

}  // namespace wakeline
