#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/reflect/type_builder.h"
#include "engine/render/mesh.h"

namespace wakeline {

// Gives its object's mesh renderer (and whoever else asks) the mesh to draw.
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> sharedMesh;

    // Mesh name and vertex count, which stay known after the mesh is uploaded and released.
    void reportState(nlohmann::json& out) const override;

    static void reflect(TypeBuilder<MeshFilter>& type) {
        type.field("sharedMesh", &MeshFilter::sharedMesh);
    }
};

}  // namespace wakeline
