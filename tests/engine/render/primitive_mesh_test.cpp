/*
 * Tests the shapes that primitiveMesh generates. The table shapes holds the expected name, size
 * and counts, and the first two tests run every shape in it through the same checks. The others
 * look at what only some shapes have: a radius, or a single side to face. The last covers asset
 * paths, separate meshes per call and a type number outside the list.
 */
#include "engine/render/primitive_mesh.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace wakeline {
namespace {

// Leaves room for rounding in single precision, also at the plane's extent of 10.
constexpr float tolerance = 1e-5f;

struct ShapeCase {
    PrimitiveType type;
    const char* name;
    // Full extent along each axis, not half of it; 0 marks the axis along which a flat shape has
    // no thickness.
    Vector3 size;
    // -1: not fixed for this shape.
    int vertexCount;
    // Three for each triangle, and -1 together with vertexCount. The cube's 36 are 6 faces of 2
    // triangles, with 4 vertices to a face making 24. The plane's 600 are 10 x 10 cells of 2
    // triangles, on a grid of 11 x 11 = 121 vertices.
    int indexCount;
};

// Sizes the wire generator and primitive objects rely on: 1 across, capsule and cylinder 2 high
// along +y, plane 10 x 10 flat in xz, quad 1 x 1 flat in xy.
const ShapeCase shapes[] = {
    {PrimitiveType::sphere, "Sphere", {1, 1, 1}, -1, -1},
    {PrimitiveType::capsule, "Capsule", {1, 2, 1}, -1, -1},
    {PrimitiveType::cylinder, "Cylinder", {1, 2, 1}, -1, -1},
    {PrimitiveType::cube, "Cube", {1, 1, 1}, 24, 36},
    {PrimitiveType::plane, "Plane", {10, 0, 10}, 121, 600},
    {PrimitiveType::quad, "Quad", {1, 1, 0}, 4, 6},
};

void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(PrimitiveMeshTest, ExtentsCentreNamesAndCounts) {
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto mesh = primitiveMesh(shape.type);
        EXPECT_EQ(mesh->name, shape.name);
        EXPECT_EQ(primitiveName(shape.type), shape.name);
        // With the centre at the origin, a size of 1 means reaching from -0.5 to 0.5.
        expectNear(mesh->bounds().center, Vector3::zero(), "centre");
        expectNear(mesh->bounds().size(), shape.size, "size");
        // The round shapes carry -1, so a change in how finely they are divided does not break
        // this test.
        if (shape.vertexCount >= 0) {
            EXPECT_EQ(mesh->vertexCount(), shape.vertexCount);
            EXPECT_EQ(mesh->triangleIndexCount(), shape.indexCount);
        }
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
        EXPECT_EQ(mesh->uv().size(), mesh->vertices().size());
        EXPECT_EQ(mesh->triangles().size() % 3, 0u);
        EXPECT_TRUE(mesh->isReadable());
    }
}

// Every triangle has area, faces outward (its winding agrees with its vertices' normals) and the
// normals are unit length; texture coordinates stay in 0..1.
TEST(PrimitiveMeshTest, TrianglesFaceTheirNormalsAndUvStaysInRange) {
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto mesh = primitiveMesh(shape.type);
        const auto& vertices = mesh->vertices();
        const auto& normals = mesh->normals();
        const auto& triangles = mesh->triangles();
        for (std::size_t corner = 0; corner < triangles.size(); corner += 3) {
            const int a = triangles[corner];
            const int b = triangles[corner + 1];
            const int c = triangles[corner + 2];
            const Vector3 face =
                Vector3::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
            // This length is twice the triangle's area. The check also has to come before
            // normalized() below, which needs a vector with some length.
            ASSERT_GT(face.length(), 1e-7f) << "degenerate triangle at " << corner;
            for (int index : {a, b, c}) {
                // A dot product of 0.2 is an angle of about 78 degrees. On round shapes the vertex
                // normals lean away from the flat face, so they cannot be asked to match it; a
                // clearly positive value is enough to show that the winding is not reversed.
                ASSERT_GT(Vector3::dot(face.normalized(), normals[index]), 0.2f)
                    << "triangle " << corner / 3 << " winds against vertex " << index;
            }
        }
        for (const Vector3& normal : normals) {
            EXPECT_NEAR(normal.length(), 1, tolerance);
        }
        for (const Vector2& texture : mesh->uv()) {
            EXPECT_GE(texture.x, 0);
            EXPECT_LE(texture.x, 1);
            EXPECT_GE(texture.y, 0);
            EXPECT_LE(texture.y, 1);
        }
    }
}

// The round shapes are round about +y: every vertex of the sphere at 0.5 from the centre, every
// capsule vertex at 0.5 from its axis segment y in -0.5..0.5, cylinder walls at radius 0.5.
TEST(PrimitiveMeshTest, RoundShapesHaveTheirRadiusAboutTheYAxis) {
    const auto sphere = primitiveMesh(PrimitiveType::sphere);
    for (const Vector3& vertex : sphere->vertices()) {
        EXPECT_NEAR(vertex.length(), 0.5f, tolerance);
    }
    const auto capsule = primitiveMesh(PrimitiveType::capsule);
    for (const Vector3& vertex : capsule->vertices()) {
        // The nearest point of the axis segment. A vertex at the very top, y = 1, is clamped to
        // 0.5 and so lies 0.5 above it; between -0.5 and 0.5 the distance is simply the one from
        // the axis.
        const Vector3 onAxis{0, std::clamp(vertex.y, -0.5f, 0.5f), 0};
        EXPECT_NEAR(Vector3::distance(vertex, onAxis), 0.5f, tolerance);
    }
    const auto cylinder = primitiveMesh(PrimitiveType::cylinder);
    for (std::size_t index = 0; index < cylinder->vertices().size(); ++index) {
        const Vector3 vertex = cylinder->vertices()[index];
        const Vector3 normal = cylinder->normals()[index];
        // The normal decides, not the position: wall and cap meet at the rim, where a place alone
        // does not tell which of the two a vertex belongs to. Anything that is not level counts as
        // a cap and must then point straight up or down.
        if (std::fabs(normal.y) < tolerance) {
            EXPECT_NEAR(std::hypot(vertex.x, vertex.z), 0.5f, tolerance) << "wall vertex";
        } else {
            EXPECT_NEAR(std::fabs(vertex.y), 1, tolerance) << "cap vertex";
            EXPECT_NEAR(normal.y, vertex.y > 0 ? 1 : -1, tolerance) << "flat cap";
        }
    }
}

TEST(PrimitiveMeshTest, FlatShapesFaceTheirGivenSide) {
    const auto plane = primitiveMesh(PrimitiveType::plane);
    for (const Vector3& normal : plane->normals()) {
        expectNear(normal, Vector3::up(), "plane normal");
    }
    // A quad has only 6 indices, two triangles, so it has one side and the direction it faces
    // matters.
    const auto quad = primitiveMesh(PrimitiveType::quad);
    for (const Vector3& normal : quad->normals()) {
        expectNear(normal, Vector3::back(), "quad normal");
    }
}

TEST(PrimitiveMeshTest, EachCallMakesItsOwnMeshAndPathsFollowTheNames) {
    const auto first = primitiveMesh(PrimitiveType::cube);
    const auto second = primitiveMesh(PrimitiveType::cube);
    // Compares the pointers: the meshes are equal in content but separate, so editing one leaves
    // the other as it was.
    EXPECT_NE(first.get(), second.get());
    // The last part of the path is the shape's name in lower case, Cube becoming cube.
    EXPECT_EQ(primitiveMeshPath(PrimitiveType::cube), "meshes/primitives/cube");
    EXPECT_EQ(primitiveMeshPath(PrimitiveType::capsule), "meshes/primitives/capsule");
    // A stored number outside the list falls back to the cube rather than failing.
    EXPECT_EQ(primitiveMesh(static_cast<PrimitiveType>(9))->name, "Cube");
}

}  // namespace
}  // namespace wakeline
