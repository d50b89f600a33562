#pragma once

#include "engine/render/renderer.h"

namespace wakeline {

// Draws the mesh of its object's mesh filter with its materials (one per sub-mesh; the engine's
// meshes have one, so the first material is the one drawn).
class MeshRenderer : public Renderer {
  public:
    static void reflect(TypeBuilder<MeshRenderer>& type) { type.base<Renderer>(); }
};

}  // namespace wakeline
