/*
 * Edits a mesh's arrays, keeps the counts in step and raises the revision so a backend can tell
 * its copy is out of date. Vertices come before triangles when building, because indices are
 * checked against the vertex count. Normals and bounds are worked out on request and do not follow
 * later edits. The checks are asserts, so they are gone in builds with NDEBUG. uploadAndRelease
 * ends the editing for good.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cassert>

#include "engine/core/runtime.h"
#include "engine/render/graphics_device.h"

namespace wakeline {

void Mesh::assertReadable() const {
    assert(readable_ && "the mesh was uploaded and released; build a new mesh instead");
}

void Mesh::setVertices(std::vector<Vector3> vertices) {
    assertReadable();
    // Triangles {0, 1, 3} need at least four vertices. Normals and uv are not touched here, so a
    // new vertex count calls for setting them again.
    assert(std::all_of(triangles_.begin(), triangles_.end(),
                       [&](int index) { return index < static_cast<int>(vertices.size()); }) &&
           "fewer vertices than the triangles refer to; set the triangles first");
    vertices_ = std::move(vertices);
    // Stored apart from the array so that the count outlives uploadAndRelease.
    vertexCount_ = static_cast<int>(vertices_.size());
    markChanged();
}

void Mesh::setTriangles(std::vector<int> triangles) {
    assertReadable();
    assert(triangles.size() % 3 == 0 && "three indices per triangle");
    assert(std::all_of(triangles.begin(), triangles.end(),
                       [&](int index) { return index >= 0 && index < vertexCount_; }) &&
           "a triangle index outside the vertices");
    triangles_ = std::move(triangles);
    triangleIndexCount_ = static_cast<int>(triangles_.size());
    markChanged();
}

void Mesh::setNormals(std::vector<Vector3> normals) {
    assertReadable();
    assert((normals.empty() || static_cast<int>(normals.size()) == vertexCount_) &&
           "one normal per vertex");
    normals_ = std::move(normals);
    markChanged();
}

void Mesh::setUv(std::vector<Vector2> uv) {
    assertReadable();
    assert((uv.empty() || static_cast<int>(uv.size()) == vertexCount_) &&
           "one texture coordinate per vertex");
    uv_ = std::move(uv);
    markChanged();
}

void Mesh::clear() {
    assertReadable();
    vertices_.clear();
    triangles_.clear();
    normals_.clear();
    uv_.clear();
    vertexCount_ = 0;
    triangleIndexCount_ = 0;
    markChanged();
}

void Mesh::recalculateBounds() {
    assertReadable();
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box: x values 5 to
    // 7 give centre 6 and extent 1.
    Vector3 low = vertices_.front();
    Vector3 high = vertices_.front();
    for (const Vector3& vertex : vertices_) {
        low = {std::min(low.x, vertex.x), std::min(low.y, vertex.y), std::min(low.z, vertex.z)};
        high = {std::max(high.x, vertex.x), std::max(high.y, vertex.y), std::max(high.z, vertex.z)};
    }
    bounds_ = Bounds::fromMinMax(low, high);
}

void Mesh::recalculateNormals() {
    assertReadable();
    std::vector<Vector3> sums(vertices_.size(), Vector3::zero());
    // The corner + 2 bound keeps an incomplete last triple from being read past the end.
    for (std::size_t corner = 0; corner + 2 < triangles_.size(); corner += 3) {
        const int a = triangles_[corner];
        const int b = triangles_[corner + 1];
        const int c = triangles_[corner + 2];
        // Unnormalised: its length is twice the triangle's area, which weights the sum.
        const Vector3 face =
            Vector3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // For a (0, 0, 0), b (0, 1, 0), c (1, 0, 0) the face is (0, 0, -1): length 1 for an area
        // of 0.5, pointing at a viewer who looks along +z.
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (Vector3& sum : sums) {
        // The sum is also zero when a vertex has just degenerate faces or faces that cancel out;
        // normalising it would divide by zero.
        sum = sum.lengthSquared() > 0 ? sum.normalized() : Vector3::zero();
    }
    normals_ = std::move(sums);
    markChanged();
}

void Mesh::uploadAndRelease() {
    // A second call does nothing; otherwise the device would be given the emptied arrays.
    if (!readable_) {
        return;
    }
    if (Runtime::exists()) {
        // The upload has to come before the swaps, while the arrays are still full. With no device
        // the data is dropped all the same.
        if (GraphicsDevice* device = Runtime::current().service<GraphicsDevice>()) {
            device->uploadMesh(*this);
        }
    }
    // Swapped out rather than cleared so the memory really goes.
    std::vector<Vector3>().swap(vertices_);
    std::vector<int>().swap(triangles_);
    std::vector<Vector3>().swap(normals_);
    std::vector<Vector2>().swap(uv_);
    // The revision stays as it is, since the geometry itself has not changed and a device copy
    // made above is still current.
    readable_ = false;
}

}  // namespace wakeline
