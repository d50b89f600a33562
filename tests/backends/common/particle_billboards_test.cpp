/*
 * Checks that particles become camera-facing squares in world space, appended to vertices that are
 * already there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/common/particle_billboards.h"

namespace wakeline::backend {
namespace {

TEST(ParticleBillboardsTest, SquaresOfTheirSizeFacingTheCameraInWorldSpace) {
    std::vector<Particle> particles(2);
    particles[0].position = {0, 0, 0};
    particles[0].size = 2;
    particles[0].color = Color{1, 0, 0, 0.5f};
    particles[1].position = {1, 0, 0};
    particles[1].size = 0.5f;
    // The system sits at (10, 0, 0) and simulates in its local space.
    Matrix4x4 toWorld = Matrix4x4::translation({10, 0, 0});
    // Three vertices from an earlier draw: the new indices must start at 3.
    std::vector<Vertex> vertices(3);
    std::vector<std::uint32_t> indices;
    buildBillboards(particles, toWorld, Vector3::right(), Vector3::up(), vertices, indices);
    ASSERT_EQ(vertices.size(), 3u + 8u);
    ASSERT_EQ(indices.size(), 12u);
    EXPECT_EQ(indices.front(), 3u);
    // Half the size goes to either side of the moved centre. Size 2 at x = 10 spans 9 to 11; size
    // 0.5 at x = 11 spans 10.75 to 11.25.
    EXPECT_EQ(vertices[3].position, (Vector3{9, -1, 0}));
    EXPECT_EQ(vertices[5].position, (Vector3{11, 1, 0}));
    EXPECT_EQ(vertices[3].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(vertices[7].position, (Vector3{10.75f, -0.25f, 0}));
    EXPECT_EQ(vertices[9].position, (Vector3{11.25f, 0.25f, 0}));
    EXPECT_EQ(vertices[9].uv, (Vector2{1, 1}));
}

}  // namespace
}  // namespace wakeline::backend
