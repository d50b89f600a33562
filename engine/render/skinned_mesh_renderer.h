#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace wakeline {

// A character's mesh with its materials. The engine does no skinning: the mesh is drawn rigidly
// with the object's transform (the rider's motion comes from animated child transforms).
class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> sharedMesh;

    static void reflect(TypeBuilder<SkinnedMeshRenderer>& type) {
        type.base<Renderer>().field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
    }
};

}  // namespace wakeline
