#include "game/wire/wire_mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

// A diamond standing on its model origin's axis: bottom and top tips at -height/2 and +height/2,
// two side points half a unit out along x and z, like the engine's unit shapes.
Mesh diamondSource(float height) {
    Mesh source("diamond");
    source.setVertices({{0, -height / 2, 0}, {0, height / 2, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}});
    source.setTriangles({0, 2, 3, 1, 3, 2});
    source.setNormals({{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
    source.setUv({{0, 0}, {0, 1}, {1, 0.5f}, {0.5f, 1}});
    return source;
}

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << ::testing::PrintToString(actual);
}

TEST(WireMesh, EverySegmentIsACopyOfTheSourceInItsOwnBlock) {
    const Mesh source = diamondSource(1);
    std::vector<Vector3> points;
    for (int i = 0; i <= 10; ++i) {
        points.push_back({0.1f * static_cast<float>(i), -0.001f * static_cast<float>(i % 3), 0});
    }
    const auto mesh = buildWireMesh(points, source, 1, 0.02f, Matrix4x4::identity());

    EXPECT_EQ(mesh->name, "Marrowfen");
    ASSERT_EQ(mesh->vertices().size(), 40u);
    ASSERT_EQ(mesh->triangles().size(), 60u);
    ASSERT_EQ(mesh->normals().size(), 40u);
    ASSERT_EQ(mesh->uv().size(), 40u);
    for (std::size_t h = 0; h < 10; ++h) {
        SCOPED_TRACE(h);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(mesh->triangles()[h * 6 + k],
                      source.triangles()[k] + static_cast<int>(4 * h));
        }
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mesh->uv()[h * 4 + k], source.uv()[k]);
        }
    }
}

TEST(WireMesh, FewerThanTwoPointsGiveAnEmptyMesh) {
    const Mesh source = diamondSource(1);
    for (const auto& points : {std::vector<Vector3>{}, std::vector<Vector3>{{1, 2, 3}}}) {
        const auto mesh = buildWireMesh(points, source, 1, 0.02f, Matrix4x4::identity());
        EXPECT_EQ(mesh->name, "Marrowfen");
        EXPECT_EQ(mesh->vertexCount(), 0);
        EXPECT_EQ(mesh->triangleIndexCount(), 0);
        EXPECT_TRUE(mesh->isReadable());
    }
}

struct SegmentCase {
    const char* name;
    float sourceHeight;  // 1 for sphere and cube, 2 for capsule and cylinder
    Vector3 a;
    Vector3 b;
};

// Bottom tip on a, top tip on b, side points wireRadius from the axis: the shape was lifted by
// half its height, scaled by |b - a| / height along its axis and 2 * wireRadius across.
TEST(WireMesh, EachShapeStandsOnItsFirstPointAndReachesTheNext) {
    const std::vector<SegmentCase> cases = {
        {"unit-high shape, level", 1, {0, 0, 0}, {0.15f, 0, 0}},
        {"two-high shape, level", 2, {0, 0, 0}, {0.15f, 0, 0}},
        {"two-high shape, sloped", 2, {1, 2, 3}, {1.3f, 2.4f, 3}},
        {"unit-high shape, hanging down", 1, {0, 1, 0}, {0, 0.5f, 0}},
        {"unit-high shape, along z", 1, {-1, 0, -1}, {-1, 0, 1}},
    };
    const float radius = 0.05f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh source = diamondSource(c.sourceHeight);
        const auto mesh =
            buildWireMesh({c.a, c.b}, source, c.sourceHeight, radius, Matrix4x4::identity());
        const auto& vertices = mesh->vertices();
        ASSERT_EQ(vertices.size(), 4u);
        expectNear(vertices[0], c.a);
        expectNear(vertices[1], c.b);
        const Vector3 axis = (c.b - c.a).normalized();
        const Vector3 middle = (c.a + c.b) * 0.5f;
        for (int side : {2, 3}) {
            const Vector3 out = vertices[side] - middle;
            EXPECT_NEAR(Vector3::dot(out, axis), 0, 1e-5f);
            EXPECT_NEAR(out.length(), radius, 1e-5f);
        }
    }
}

// The vertices go into the object's local space, but normals only get the segment's turn:
// neither the wire radius nor the object's own rotation and scale reach them.
TEST(WireMesh, VerticesAreInLocalSpaceAndNormalsAreOnlyTurned) {
    const Mesh source = diamondSource(1);
    const Matrix4x4 localToWorld =
        Matrix4x4::trs({5, 0, 0}, Quaternion::fromEuler(0, 90, 0), {2, 2, 2});
    const Vector3 a{5, 0, 0};
    const Vector3 b{5.3f, 0.4f, 0};
    const auto mesh = buildWireMesh({a, b}, source, 1, 0.02f, localToWorld.inverse());

    expectNear(localToWorld.multiplyPoint3x4(mesh->vertices()[0]), a);
    expectNear(localToWorld.multiplyPoint3x4(mesh->vertices()[1]), b);

    const Quaternion turn = Quaternion::fromToRotation(Vector3::up(), b - a);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        expectNear(mesh->normals()[k], turn * source.normals()[k]);
        EXPECT_NEAR(mesh->normals()[k].length(), 1, 1e-5f);
    }
}

TEST(WireMesh, BoundsAreRecalculated) {
    const Mesh source = diamondSource(1);
    const auto mesh =
        buildWireMesh({{0, 0, 0}, {1, 0, 0}, {2, -1, 0}}, source, 1, 0.02f, Matrix4x4::identity());
    // The diamond's side points stick out towards +z only, and lie between the ends in y.
    expectNear(mesh->bounds().min(), {0, -1, 0});
    expectNear(mesh->bounds().max(), {2, 0, 0.02f});
}

}  // namespace
}  // namespace wakeline
