#pragma once

#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/bounds.h"
#include "engine/render/device_resource.h"

namespace wakeline {

// Triangle mesh data: vertices, triangle indices (three per triangle, wound clockwise seen from
// the front in the engine's left-handed space, so cross(b - a, c - a) points out of the front),
// per-vertex normals and one uv set. Shared by mesh filters and mesh colliders through
// std::shared_ptr.
//
// uploadAndRelease() hands the data to the graphics device (when there is one) and drops the CPU
// copy: afterwards isReadable() is false, the arrays read empty and may not be set again, while
// vertexCount(), triangleIndexCount() and bounds() keep their values.
class Mesh : public DeviceResource {
  public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }

    // Setting fewer vertices than the triangles refer to is a mistake (asserted); set the
    // triangles first to shrink a mesh.
    void setVertices(std::vector<Vector3> vertices);
    // Three indices per triangle, each below vertexCount().
    void setTriangles(std::vector<int> triangles);
    // Empty or one per vertex.
    void setNormals(std::vector<Vector3> normals);
    void setUv(std::vector<Vector2> uv);
    // Empties every array (the mesh stays readable).
    void clear();

    int vertexCount() const { return vertexCount_; }
    int triangleIndexCount() const { return triangleIndexCount_; }
    bool isReadable() const { return readable_; }

    // Bounds of the vertices as of the last recalculateBounds() (setting vertices does not move
    // them, as drawing and culling code expect).
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& bounds) { bounds_ = bounds; }
    void recalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of the area-weighted face normals of
    // its triangles (vertices that share a position but not an index keep separate normals, so
    // hard edges stay hard). A vertex in no triangle gets (0, 0, 0).
    void recalculateNormals();

    void uploadAndRelease();

  private:
    void assertReadable() const;

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    int vertexCount_ = 0;
    int triangleIndexCount_ = 0;
    Bounds bounds_;
    bool readable_ = true;
};

}  // namespace wakeline
