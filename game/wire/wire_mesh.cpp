/*
 * Builds one mesh by repeating a source shape along a chain of points. The output arrays are sized
 * up front, then each segment fills its own block through a single placement matrix, and the
 * finished arrays are moved into a new mesh.
 */
#include "game/wire/wire_mesh.h"

#include <cassert>

#include "engine/math/quaternion.h"

namespace wakeline {

std::shared_ptr<Mesh> buildWireMesh(const std::vector<Vector3>& points, const Mesh& source,
                                    float sourceHeight, float wireRadius,
                                    const Matrix4x4& worldToLocal) {
    assert(source.isReadable() && "the wire's source shape was already released");
    const std::vector<Vector3>& sourceVertices = source.vertices();
    const std::vector<int>& sourceTriangles = source.triangles();
    const std::vector<Vector3>& sourceNormals = source.normals();
    const std::vector<Vector2>& sourceUv = source.uv();

    // The size is tested first because size() - 1 on an empty vector would wrap to a huge count.
    const std::size_t segments = points.size() < 2 ? 0 : points.size() - 1;
    std::vector<Vector3> vertices(segments * sourceVertices.size());
    std::vector<int> triangles(segments * sourceTriangles.size());
    // Normals and uv are sized from their own source arrays, so a source without them simply
    // yields none.
    std::vector<Vector3> normals(segments * sourceNormals.size());
    std::vector<Vector2> uv(segments * sourceUv.size());

    // Moves the shape's base to the origin so that scaling stretches it from point a. At height 2,
    // y from -1 to 1 becomes 0 to 2; a span of 0.1 then scales by 0.05, ending at 0.1.
    const Matrix4x4 lift = Matrix4x4::translation({0, sourceHeight * 0.5f, 0});
    const float across = 2 * wireRadius;
    for (std::size_t h = 0; h < segments; ++h) {
        const Vector3 a = points[h];
        const Vector3 span = points[h + 1] - a;
        const Quaternion turn = Quaternion::fromToRotation(Vector3::up(), span);
        const Vector3 scale{across, span.length() / sourceHeight, across};
        // Applied right to left: lift, scale, turn, move to a, then into local space.
        const Matrix4x4 place = worldToLocal * Matrix4x4::trs(a, turn, scale) * lift;

        const std::size_t vertexBase = h * sourceVertices.size();
        for (std::size_t k = 0; k < sourceVertices.size(); ++k) {
            vertices[vertexBase + k] = place.multiplyPoint3x4(sourceVertices[k]);
        }
        const std::size_t triangleBase = h * sourceTriangles.size();
        // With a source of 24 vertices, index 5 in block 2 becomes 48 + 5 = 53.
        const int indexOffset = static_cast<int>(vertexBase);
        for (std::size_t k = 0; k < sourceTriangles.size(); ++k) {
            triangles[triangleBase + k] = indexOffset + sourceTriangles[k];
        }
        const std::size_t normalBase = h * sourceNormals.size();
        for (std::size_t k = 0; k < sourceNormals.size(); ++k) {
            normals[normalBase + k] = turn * sourceNormals[k];
        }
        const std::size_t uvBase = h * sourceUv.size();
        for (std::size_t k = 0; k < sourceUv.size(); ++k) {
            uv[uvBase + k] = sourceUv[k];
        }
    }

    auto mesh = std::make_shared<Mesh>(wireMeshName);
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    mesh->setNormals(std::move(normals));
    mesh->setUv(std::move(uv));
    // The bounds come from the vertices, so this must follow setVertices.
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace wakeline
