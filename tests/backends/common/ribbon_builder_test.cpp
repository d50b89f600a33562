/*
 * Checks the geometry built for lines and for the water: ribbons as strips turned to the camera,
 * with width and colour blended along their length, and a round grid of rings. The tests count
 * vertices and indices and work out a few positions by hand. buildRibbon appends to the vectors it
 * is given, which the tests use to put several lines into one pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/common/environment_drawer.h"
#include "backends/common/ribbon_builder.h"

namespace wakeline::backend {
namespace {

TEST(RibbonBuilderTest, StripFacesTheCameraWithBlendedWidthAndColour) {
    std::vector<Vector3> points{{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    // Width 2 to 0 and red to blue over a length of 4. The middle point lies 1 along, a quarter of
    // the way, not half: width 1.5, red 0.75, blue 0.25.
    RibbonStyle style{2, 0, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}, false};
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    buildRibbon(points, {0, 10, 0}, style, vertices, indices);
    ASSERT_EQ(vertices.size(), 6u);
    ASSERT_EQ(indices.size(), 12u);
    // Looking down on a line along x, the strip spreads along z, in the ground plane.
    for (std::size_t i = 0; i < 3; ++i) {
        // A point gives two neighbouring vertices, one for either edge of the strip.
        const Vertex& a = vertices[2 * i];
        const Vertex& b = vertices[2 * i + 1];
        EXPECT_FLOAT_EQ(a.position.y, 0);
        EXPECT_FLOAT_EQ(a.position.x, points[i].x);
        EXPECT_FLOAT_EQ(b.position.x, points[i].x);
        // Width by distance along the line: 2 at the start, 1.5 a quarter in, 0 at the end.
        float expectedWidth = i == 0 ? 2.0f : (i == 1 ? 1.5f : 0.0f);
        EXPECT_NEAR(std::abs(a.position.z - b.position.z), expectedWidth, 1e-5f);
    }
    EXPECT_NEAR(vertices[2].color.r, 0.75f, 1e-5f);
    EXPECT_NEAR(vertices[2].color.b, 0.25f, 1e-5f);
    EXPECT_EQ(vertices[4].color, (Color{0, 0, 1, 1}));
}

TEST(RibbonBuilderTest, AppendsAfterEarlierLinesAndClosesLoops) {
    std::vector<Vertex> vertices(5);
    std::vector<std::uint32_t> indices;
    std::vector<Vector3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    RibbonStyle style;
    style.loop = true;
    buildRibbon(square, {0.5f, 5, 0.5f}, style, vertices, indices);
    // Four points and the first again: five pairs, four quads.
    EXPECT_EQ(vertices.size(), 5u + 10u);
    EXPECT_EQ(indices.size(), 24u);
    EXPECT_EQ(indices.front(), 5u);
    // The fifth pair starts at 5 + 2 * 4 = 13 and repeats the first point, which closes the loop.
    EXPECT_EQ(vertices[5].position, vertices[13].position);
}

TEST(RibbonBuilderTest, DegenerateLinesStayFinite) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    RibbonStyle style;
    buildRibbon(std::vector<Vector3>{{1, 1, 1}}, {}, style, vertices, indices);
    EXPECT_TRUE(vertices.empty());
    // Points on top of each other, and a camera on the line itself.
    buildRibbon(std::vector<Vector3>{{1, 1, 1}, {1, 1, 1}}, {1, 1, 1}, style, vertices, indices);
    buildRibbon(std::vector<Vector3>{{0, 0, 0}, {0, 0, 5}}, {0, 0, -3}, style, vertices, indices);
    // The single point added nothing; the two lines after it gave two pairs each.
    ASSERT_EQ(vertices.size(), 8u);
    for (const Vertex& vertex : vertices) {
        EXPECT_TRUE(std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y) &&
                    std::isfinite(vertex.position.z));
    }
    // Vertices 4 and 5 are the first pair of the second line. Seen from along the line no side
    // direction stands out, yet the strip keeps its full width of 1.
    EXPECT_NEAR(Vector3::distance(vertices[4].position, vertices[5].position), 1, 1e-5f);
}

TEST(WaterGridTest, RingsReachTheOuterRadiusWithValidTriangles) {
    GridGeometry grid = makeWaterGrid(10, 16, 0.5f, 1000);
    // One centre vertex and 10 rings of 16. The centre is joined to the first ring by 16
    // triangles, and the 9 bands between rings take 16 quads of 6 indices: 48 + 864 = 912.
    ASSERT_EQ(grid.vertices.size(), 1u + 10 * 16);
    EXPECT_EQ(grid.indices.size(), 16u * 3 + 9u * 16 * 6);
    float farthest = 0;
    for (const Vertex& vertex : grid.vertices) {
        farthest = std::max(farthest, Vector3{vertex.position.x, 0, vertex.position.z}.length());
        EXPECT_FLOAT_EQ(vertex.position.y, 0);
    }
    EXPECT_NEAR(farthest, 1000, 1);
    for (std::uint32_t index : grid.indices) {
        ASSERT_LT(index, grid.vertices.size());
    }
}

}  // namespace
}  // namespace wakeline::backend
