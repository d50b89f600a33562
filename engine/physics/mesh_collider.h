#pragma once

#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace wakeline {

class Mesh;

// The triangles of a mesh, in the object's space. The collider copies the mesh's vertices and
// triangles when it is given the mesh (or, for a mesh set in content, when it first takes part),
// so the mesh may release its own copy afterwards (Mesh::uploadAndRelease). A mesh given while
// it is no longer readable, or one without triangles, collides with nothing.
//
// Only static colliders and kinematic bodies can carry a mesh; under a dynamic body the mesh
// takes no part (a message says so).
class MeshCollider final : public Collider {
  public:
    static void reflect(TypeBuilder<MeshCollider>& type);

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh);

  protected:
    void onEnable() override;
    bool describeShape(ShapeDesc& desc, Vector3 scale) const override;

  private:
    void copyTriangles();

    std::shared_ptr<Mesh> sharedMesh_;
    // The mesh the copies below were taken from.
    const Mesh* copiedFrom_ = nullptr;
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace wakeline
