/*
 * Drives the wire-building component through whole frames and direct Regenerate calls, then reads
 * what it left behind: the mesh on the filter and the collider, the object's position and the
 * scene's object count. The first frame builds the wire once, so a test moves the anchors or
 * changes the settings before that frame, or calls Regenerate afterwards to have the change taken
 * up. The mesh lies in the object's local space around the middle of the two anchors, which is
 * where a build puts the object. Settings that cannot be sampled must leave mesh, position and
 * object count as they were.
 */
#include "game/wire/catenary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/primitive_mesh.h"
#include "tests/engine/math/math_test_support.h"
#include "tests/game/wire/wire_fixture.h"

namespace wakeline::testing {
namespace {

class CatenaryTest : public WireFixture {
  protected:
    // The anchors are level and 1 apart, which is what the segment counts further down rest on.
    // The members are created in the order written, after the base's engine and scene, so the
    // objects exist before the components added to them.
    Transform& start = anchor("P1", {0, 2, 0});
    Transform& end = anchor("P2", {1, 2, 0});
    GameObject& wireObject = scene.createObject("Wire");
    MeshFilter& filter = wireObject.addComponent<MeshFilter>();
    MeshCollider& collider = wireObject.addComponent<MeshCollider>();
    Catenary& wire = wireObject.addComponent<Catenary>();

    // The anchors are assigned after the component was added, but no frame has run yet, so the
    // build in the first frame finds both.
    CatenaryTest() {
        wire.p1 = &start;
        wire.p2 = &end;
    }
    // The counts are read from the engine's own cube, so the tests state how many segments there
    // are and don't depend on how many vertices a cube has.
    static int cubeVertices() { return primitiveMesh(PrimitiveType::cube)->vertexCount(); }
    static int cubeIndices() { return primitiveMesh(PrimitiveType::cube)->triangleIndexCount(); }
};

TEST_F(CatenaryTest, BuildsItsWireOnceBeforeTheFirstFrame) {
    // Taken after the fixture has made its objects and before the build, so a source shape left in
    // the scene would show up as a difference.
    const std::size_t objectsBefore = objectCount();
    frame();

    ASSERT_TRUE(filter.sharedMesh);
    const Mesh& mesh = *filter.sharedMesh;
    EXPECT_EQ(mesh.name, "Marrowfen");
    // A level line of length 1 at the default spacing: 11 points, 10 cube segments.
    EXPECT_EQ(mesh.vertexCount(), 10 * cubeVertices());
    EXPECT_EQ(mesh.triangleIndexCount(), 10 * cubeIndices());
    // This compares the mesh objects themselves: filter and collider must share one mesh, and an
    // equal copy would not pass.
    EXPECT_EQ(collider.sharedMesh(), filter.sharedMesh);
    EXPECT_FALSE(mesh.isReadable()) << "uploaded and released after the hand-off";
    // Halfway between (0, 2, 0) and (1, 2, 0). The height stays exactly 2, so the object goes to
    // the middle of the anchors and not down to the sagging curve.
    EXPECT_EQ(wireObject.transform().position(), (Vector3{0.5f, 2, 0}));
    EXPECT_EQ(objectCount(), objectsBefore) << "the temporary shape is gone at once";

    // Built once: moving an anchor later changes nothing.
    const auto built = filter.sharedMesh;
    end.setPosition({3, 2, 0});
    frame();
    EXPECT_EQ(filter.sharedMesh, built);

    // Each further Regenerate builds a fresh mesh and moves the object again.
    wire.Regenerate();
    EXPECT_NE(filter.sharedMesh, built);
    // The earlier move of the end counts from here on: the anchors are 3 apart, which gives 31
    // points and 30 segments, and the middle moves to x = 1.5.
    EXPECT_EQ(filter.sharedMesh->vertexCount(), 30 * cubeVertices());
    EXPECT_EQ(wireObject.transform().position(), (Vector3{1.5f, 2, 0}));
}

// One segment 0.15 long along x: whatever the shape, it spans the segment along the wire and
// 2 * wireRadius across, so capsule and cylinder (2 high) were scaled by half the length.
TEST_F(CatenaryTest, EveryShapeSpansItsSegmentAndTheWireDiameter) {
    // At the default spacing of 0.1 a length of 0.15 gives just the two end points. The one
    // segment is stretched over the whole 0.15, so the mesh holds a single copy of the source
    // shape.
    end.setPosition({0.15f, 2, 0});
    // A diameter of 0.1 differs from the length of 0.15, so a shape laid along the wrong axis
    // would fail the size checks.
    wire.wireRadius = 0.05f;
    // A number outside the shapes (bad content) gets the engine's fallback, the cube.
    for (PrimitiveType type :
         {PrimitiveType::sphere, PrimitiveType::capsule, PrimitiveType::cylinder,
          PrimitiveType::cube, static_cast<PrimitiveType>(17)}) {
        SCOPED_TRACE(static_cast<int>(type));
        wire.primitive = type;
        wire.Regenerate();
        ASSERT_TRUE(filter.sharedMesh);
        EXPECT_EQ(filter.sharedMesh->vertexCount(), primitiveMesh(type)->vertexCount());
        const Vector3 size = filter.sharedMesh->bounds().size();
        EXPECT_NEAR(size.x, 0.15f, 1e-5f);
        EXPECT_NEAR(size.y, 0.1f, 1e-5f);
        EXPECT_NEAR(size.z, 0.1f, 1e-5f);
        // The object stands at the middle of the wire, so in local space the mesh runs from -0.075
        // to 0.075.
        EXPECT_NEAR(filter.sharedMesh->bounds().center.x, 0, 1e-5f);
    }
}

TEST_F(CatenaryTest, FlatShapesAreReplacedByTheCubeAndTheFieldKeepsIt) {
    for (PrimitiveType type : {PrimitiveType::plane, PrimitiveType::quad}) {
        SCOPED_TRACE(static_cast<int>(type));
        wire.primitive = type;
        wire.Regenerate();
        // Regenerate writes the cube back into the field, which is why the loop has to set the
        // flat type again on each pass.
        EXPECT_EQ(wire.primitive, PrimitiveType::cube);
        EXPECT_EQ(filter.sharedMesh->vertexCount(), 10 * cubeVertices());
    }
}

// The height is what a segment's length is divided by to get the scale: 0.15 along a capsule 2
// high gives 0.075, while a cube 1 high gives 0.15.
TEST_F(CatenaryTest, GetHeightByPrimitiveIsTwoForCapsuleAndCylinderOnly) {
    EXPECT_EQ(Catenary::GetHeightByPrimitive(PrimitiveType::sphere), 1);
    EXPECT_EQ(Catenary::GetHeightByPrimitive(PrimitiveType::capsule), 2);
    EXPECT_EQ(Catenary::GetHeightByPrimitive(PrimitiveType::cylinder), 2);
    EXPECT_EQ(Catenary::GetHeightByPrimitive(PrimitiveType::cube), 1);
    EXPECT_EQ(Catenary::GetHeightByPrimitive(PrimitiveType::plane), 1);
    EXPECT_EQ(Catenary::GetHeightByPrimitive(PrimitiveType::quad), 1);
}

// The points are passed in directly, so neither the anchors nor a frame play a part. The renderer
// is added here because the fixture's object has none.
TEST_F(CatenaryTest, GenerateWithLineDrawsThePointsWithTheObjectsLineRenderer) {
    LineRenderer& renderer = wireObject.addComponent<LineRenderer>();
    const std::vector<Vector3> points{{0, 0, 0}, {1, -0.1f, 0}, {2, 0, 0}};
    wire.GenerateWithLine(points);
    EXPECT_EQ(renderer.positions(), points);
    // An empty list has to clear the three points drawn before, not leave them standing.
    wire.GenerateWithLine({});
    EXPECT_EQ(renderer.positionCount(), 0);

    GameObject& bare = scene.createObject("Bare");
    bare.addComponent<Catenary>().GenerateWithLine(points);  // nothing to draw with
}

// Zero distance still counts as a build, unlike an unusable setting: the filter receives a mesh
// without vertices and the object is moved. With both anchors at (4, 5, 6) the middle is that same
// point.
TEST_F(CatenaryTest, CoincidentAnchorsGiveAnEmptyMeshAtTheSecondAnchor) {
    start.setPosition({4, 5, 6});
    end.setPosition({4, 5, 6});
    frame();
    ASSERT_TRUE(filter.sharedMesh);
    EXPECT_EQ(filter.sharedMesh->vertexCount(), 0);
    EXPECT_EQ(filter.sharedMesh->triangleIndexCount(), 0);
    EXPECT_EQ(wireObject.transform().position(), (Vector3{4, 5, 6}));
}

// The mesh is stored in the object's own space: under a turned and scaled parent the world
// wire still runs from anchor to anchor.
TEST_F(CatenaryTest, TheMeshIsInTheObjectsLocalSpace) {
    Transform& parent = anchor("Parent", {7, 0, 0});
    parent.setRotation(Quaternion::fromEuler(0, 90, 0));
    parent.setLocalScale({2, 2, 2});
    // Passing false keeps the local values, so the wire's object takes on the parent's turn and
    // scale. Keeping the world pose would cancel both out and leave nothing to test.
    wireObject.transform().setParent(&parent, false);
    end.setPosition({0.15f, 2, 0});
    frame();
    // World x is the parent's z; the parent's scale halves the length in local units.
    const Bounds bounds = filter.sharedMesh->bounds();
    EXPECT_NEAR(bounds.size().z, 0.075f, 1e-5f);
    // 0.02 in local units times the parent's scale of 2 is 0.04 in the world, the diameter for the
    // default radius of 0.02.
    EXPECT_NEAR(bounds.size().x, 0.02f, 1e-5f);
    EXPECT_NEAR(bounds.center.z, 0, 1e-5f);
    EXPECT_NEAR(wireObject.transform().position().x, 0.075f, 1e-5f);
}

// Three objects share the fixture's anchors and are all built in the same frame: one with a
// collider, one with a filter and one with neither.
TEST_F(CatenaryTest, AMissingFilterOrColliderIsSkippedAndTheOtherStillGetsTheMesh) {
    GameObject& bare = scene.createObject("Bare");
    MeshCollider& onlyCollider = bare.addComponent<MeshCollider>();
    Catenary& colliderOnly = bare.addComponent<Catenary>();
    colliderOnly.p1 = &start;
    colliderOnly.p2 = &end;
    GameObject& drawn = scene.createObject("Drawn");
    MeshFilter& onlyFilter = drawn.addComponent<MeshFilter>();
    Catenary& filterOnly = drawn.addComponent<Catenary>();
    filterOnly.p1 = &start;
    filterOnly.p2 = &end;
    GameObject& neither = scene.createObject("Neither");
    Catenary& nowhere = neither.addComponent<Catenary>();
    nowhere.p1 = &start;
    nowhere.p2 = &end;

    frame();
    ASSERT_TRUE(onlyCollider.sharedMesh());
    EXPECT_EQ(onlyCollider.sharedMesh()->vertexCount(), 10 * cubeVertices());
    ASSERT_TRUE(onlyFilter.sharedMesh);
    EXPECT_EQ(onlyFilter.sharedMesh->vertexCount(), 10 * cubeVertices());
    // Without filter or collider the mesh has nowhere to go, and the move to the middle is the
    // visible trace that the build ran.
    EXPECT_EQ(neither.transform().position(), (Vector3{0.5f, 2, 0}));
}

// One row of the table below. A row spoils a single input and keeps the others usable, so a
// failure points at that input.
struct UnbuildableCase {
    std::string name;
    bool dropFirstAnchor;
    bool dropSecondAnchor;
    float wireResolution;
    float wireCatenary;
};

// No wire can be drawn: nothing is built, the object stays put, and no shape is left behind.
TEST_F(CatenaryTest, AWireThatCannotBeSampledIsNotBuilt) {
    // The last row asks for a spacing of 1e-7 over a distance of 1, which would be ten million
    // steps; it has to be refused like a spacing of zero.
    const std::vector<UnbuildableCase> cases = {
        {"no first anchor", true, false, 0.1f, 10},
        {"no second anchor", false, true, 0.1f, 10},
        {"zero resolution", false, false, 0, 10},
        {"negative resolution", false, false, -0.1f, 10},
        {"zero catenary", false, false, 0.1f, 0},
        {"resolution tiny against the distance", false, false, 1e-7f, 10},
    };
    const std::size_t objectsBefore = objectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both anchors and both settings are assigned on each pass, so nothing spoiled by one case
        // carries over to the next.
        wire.p1 = c.dropFirstAnchor ? nullptr : &start;
        wire.p2 = c.dropSecondAnchor ? nullptr : &end;
        wire.wireResolution = c.wireResolution;
        wire.wireCatenary = c.wireCatenary;
        // Far from the anchors' middle at (0.5, 2, 0), so a move made before the refusal would be
        // noticed.
        wireObject.transform().setPosition({9, 9, 9});
        wire.Regenerate();
        // No frame has run in this test, so the filter has had no mesh yet. An empty one shows
        // that nothing was built, not that an old mesh was cleared.
        EXPECT_FALSE(filter.sharedMesh);
        EXPECT_FALSE(collider.sharedMesh());
        EXPECT_EQ(wireObject.transform().position(), (Vector3{9, 9, 9}));
        EXPECT_EQ(objectCount(), objectsBefore);
    }
}

TEST_F(CatenaryTest, ADestroyedAnchorCountsAsMissing) {
    // The wire's p2 is not reset here. The anchor goes before the first frame, so the build itself
    // has to notice that it is gone.
    engine.runtime.destroyImmediate(end.gameObject());
    frame();
    EXPECT_FALSE(filter.sharedMesh);
}

}  // namespace
}  // namespace wakeline::testing
