/*
 * Tests the Mesh itself: what it derives from its vertices and triangles, what is left after
 * uploadAndRelease, and how its revision marks edits. Bounds and normals are worked out on
 * request, so the tests set the arrays first and recalculate after. Several of them start from
 * square(), whose fifth vertex belongs to no triangle and lies well outside the others.
 */
#include "engine/render/mesh.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "tests/engine/render/recording_device.h"

namespace wakeline {
namespace {

constexpr float tolerance = 1e-5f;

// Two triangles of a unit square in xy facing -z, and one more vertex that no triangle uses.
std::shared_ptr<Mesh> square() {
    auto mesh = std::make_shared<Mesh>("Square");
    mesh->setVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {3, 4, 5}});
    // For the first triangle the edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1),
    // which is why this order faces -z.
    mesh->setTriangles({0, 1, 2, 0, 2, 3});
    mesh->setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    return mesh;
}

TEST(MeshTest, BoundsFollowRecalculationOnly) {
    auto mesh = square();
    EXPECT_EQ(mesh->bounds(), Bounds{}) << "setting vertices does not move the bounds by itself";
    mesh->recalculateBounds();
    EXPECT_EQ(mesh->bounds().min(), (Vector3{0, 0, 0}));
    // The far corner is the unused fifth vertex: bounds cover every vertex, whether or not a
    // triangle uses it.
    EXPECT_EQ(mesh->bounds().max(), (Vector3{3, 4, 5}));
    mesh->clear();
    mesh->recalculateBounds();
    EXPECT_EQ(mesh->bounds(), Bounds{}) << "an empty mesh has empty bounds at the origin";
}

TEST(MeshTest, RecalculatedNormalsFaceTheWindingAndUnusedVerticesGetNone) {
    auto mesh = square();
    mesh->recalculateNormals();
    ASSERT_EQ(mesh->normals().size(), 5u);
    for (int index = 0; index < 4; ++index) {
        EXPECT_NEAR(mesh->normals()[index].z, -1, tolerance) << index;
    }
    // No face adds to this vertex, so its sum stays zero and has to come out as zero rather than
    // as a failed division by its length.
    EXPECT_EQ(mesh->normals()[4], Vector3::zero());
}

// A shared vertex on a fold gets the area-weighted mean of its faces' normals.
TEST(MeshTest, RecalculatedNormalsWeighFacesByArea) {
    Mesh mesh;
    // Vertex 0 is shared by a triangle of area 2 facing -z and one of area 0.5 facing -x.
    mesh.setVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    mesh.setTriangles({0, 1, 2, 0, 3, 4});
    mesh.recalculateNormals();
    // The first triangle's cross product is (0, 0, -4), the second's (-1, 0, 0). Each is twice as
    // long as its area, so adding them unscaled gives the weighting by area: (-1, 0, -4).
    const Vector3 expected = Vector3{-1, 0, -4}.normalized();
    const Vector3 shared = mesh.normals()[0];
    EXPECT_NEAR(shared.x, expected.x, tolerance);
    EXPECT_NEAR(shared.y, expected.y, tolerance);
    EXPECT_NEAR(shared.z, expected.z, tolerance);
    EXPECT_NEAR(mesh.normals()[3].x, -1, tolerance) << "a vertex of one face keeps its normal";
}

TEST(MeshTest, UploadAndReleaseDropsTheArraysAndKeepsCountsAndBounds) {
    auto mesh = square();
    mesh->recalculateBounds();
    const Bounds bounds = mesh->bounds();
    mesh->uploadAndRelease();
    EXPECT_FALSE(mesh->isReadable());
    EXPECT_TRUE(mesh->vertices().empty());
    EXPECT_TRUE(mesh->triangles().empty());
    EXPECT_TRUE(mesh->normals().empty());
    EXPECT_TRUE(mesh->uv().empty());
    // Clearing a vector keeps its memory, so an empty array alone would not show that it was
    // freed.
    EXPECT_EQ(mesh->vertices().capacity(), 0u) << "the memory is given back";
    // The arrays are gone by now, so the counts must be kept apart from them.
    EXPECT_EQ(mesh->vertexCount(), 5);
    EXPECT_EQ(mesh->triangleIndexCount(), 6);
    EXPECT_EQ(mesh->bounds(), bounds);
    mesh->uploadAndRelease();  // a second release changes nothing
    EXPECT_EQ(mesh->vertexCount(), 5);
}

TEST(MeshTest, TheDeviceGetsTheDataBeforeItIsDropped) {
    Runtime runtime;
    testing::RecordingDevice device;
    runtime.setService<GraphicsDevice>(&device);
    auto mesh = square();
    mesh->uploadAndRelease();
    EXPECT_EQ(device.calls, std::vector<std::string>{"upload Square 5"});
    ASSERT_TRUE(mesh->deviceData());
    // deviceData has no type of its own; the cast holds because the recording device puts a
    // std::string there.
    EXPECT_EQ(*static_cast<std::string*>(mesh->deviceData().get()), "buffers of Square");
}

TEST(MeshTest, EveryEditChangesTheRevision) {
    auto mesh = square();
    auto revision = mesh->revision();
    // Hands the mesh a copy of its own vertices: setting equal values still counts as an edit.
    mesh->setVertices(std::vector<Vector3>(mesh->vertices()));
    EXPECT_GT(mesh->revision(), revision);
    // Read again so that the rise from setVertices cannot satisfy the check on recalculateNormals.
    revision = mesh->revision();
    mesh->recalculateNormals();
    EXPECT_GT(mesh->revision(), revision);
}

}  // namespace
}  // namespace wakeline
