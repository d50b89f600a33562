/*
 * Builds a triangle mesh shape from the collider's own copy of a mesh's vertices and indices. The
 * copy is refreshed when a mesh is set, or on enabling if the mesh is not the one last copied, so
 * edits inside the same mesh need another setSharedMesh call.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/render/mesh.h"

namespace wakeline {

void MeshCollider::reflect(TypeBuilder<MeshCollider>& type) {
    type.base<Collider>().field("sharedMesh", &MeshCollider::sharedMesh_);
}

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    copyTriangles();
    shapeChanged();
}

void MeshCollider::onEnable() {
    // A mesh set in content (or copied with a template) arrives through the field.
    if (sharedMesh_.get() != copiedFrom_) {
        copyTriangles();
    }
    // Joins last, so that the triangles are in place when the system asks for the shape.
    Collider::onEnable();
}

void MeshCollider::copyTriangles() {
    copiedFrom_ = sharedMesh_.get();
    vertices_.clear();
    indices_.clear();
    // The old triangles are already gone here, so a missing or unreadable mesh leaves no shape.
    if (sharedMesh_ == nullptr || !sharedMesh_->isReadable()) {
        return;
    }
    vertices_ = sharedMesh_->vertices();
    indices_.assign(sharedMesh_->triangles().begin(), sharedMesh_->triangles().end());
}

bool MeshCollider::describeShape(ShapeDesc& desc, Vector3 scale) const {
    if (indices_.empty()) {
        return false;
    }
    desc.kind = ShapeKind::TriangleMesh;
    desc.meshIndices = indices_;
    desc.meshVertices.reserve(vertices_.size());
    for (Vector3 vertex : vertices_) {
        desc.meshVertices.push_back(Vector3::scale(vertex, scale));
    }
    return true;
}

}  // namespace wakeline
