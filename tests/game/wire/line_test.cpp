/*
 * Checks a line that is sampled again in each frame between two moving ends and handed to a
 * LineRenderer as points, without building a mesh or moving its object. Most checks compare the
 * renderer with expectedPoints(), which runs the sampler on the ends and settings as they are when
 * it is called. A change therefore needs a frame before the two agree again, and the order of
 * change, frame and read matters. The remaining tests stop the line, spoil its settings or destroy
 * its parts.
 */
#include "game/wire/line.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "game/wire/catenary_curve.h"
#include "tests/engine/math/math_test_support.h"
#include "tests/game/wire/wire_fixture.h"

namespace wakeline::testing {
namespace {

class LineTest : public WireFixture {
  protected:
    Transform& start = anchor("TowPoint", {0, 1, 0});
    Transform& end = anchor("EndPoint", {1, 1, 0});
    GameObject& lineObject = scene.createObject("TowLine");
    LineRenderer& renderer = lineObject.addComponent<LineRenderer>();
    Line& line = lineObject.addComponent<Line>();

    LineTest() {
        line.p1 = &start;
        line.p2 = &end;
    }
    // Samples with the current ends and settings, so it has to be called before they change if the
    // points of an earlier redraw are wanted. It reads both ends directly and must not be called
    // once one is destroyed.
    std::vector<Vector3> expectedPoints() const {
        std::vector<Vector3> points;
        sampleCatenary(start.position(), end.position(), line.wireResolution, line.wireCatenary,
                       points);
        return points;
    }
};

TEST_F(LineTest, RedrawsTheSampledWireEveryFrameAsTheEndsMove) {
    frame();
    EXPECT_EQ(renderer.positions(), expectedPoints());
    // A length of 1 at a spacing of 0.1 is 10 steps, and both ends count as points.
    EXPECT_EQ(renderer.positionCount(), 11);

    // The rider pulls away: more points, sag recomputed for the new distance.
    end.setPosition({2.05f, 1.5f, 0.3f});
    frame();
    EXPECT_EQ(renderer.positions(), expectedPoints());
    EXPECT_EQ(renderer.positions().front(), start.position());
    // The ends are now about 2.13 apart, which is no multiple of the spacing, yet the last point
    // has to be the end itself and not the last full step.
    EXPECT_EQ(renderer.positions().back(), end.position());

    start.setPosition({0, 0.5f, 0});
    frame();
    EXPECT_EQ(renderer.positions(), expectedPoints());
    EXPECT_EQ(renderer.positions().front(), (Vector3{0, 0.5f, 0}));
}

// The renderer works the points out when first read, which may come long after the redraw
// (a screenshot, a report): they must still be those of the ends and settings at the redraw.
TEST_F(LineTest, PointsAreThoseOfTheLastRedrawHoweverLateTheyAreRead) {
    frame();
    // The expected points are computed without touching the renderer. Reading its positions here
    // would make it work them out before the changes below, and the test would prove nothing.
    const std::vector<Vector3> atRedraw = expectedPoints();
    end.setPosition({3, 1, 0});
    line.wireResolution = 0.5f;
    line.wireCatenary = 2;
    EXPECT_EQ(renderer.positions(), atRedraw);

    frame();
    const std::vector<Vector3> afterChanges = expectedPoints();
    // If both sets were equal, the last check could not tell a fresh redraw from the old points.
    ASSERT_NE(afterChanges, atRedraw);
    engine.runtime.destroyImmediate(end.gameObject());
    EXPECT_EQ(renderer.positions(), afterChanges) << "an anchor gone after the redraw";
}

TEST_F(LineTest, CloseEndsGiveOneOrTwoPositions) {
    end.setPosition({0.05f, 1, 0});
    frame();
    // 0.05 is shorter than one spacing of 0.1, and the single point that remains is the second
    // end, not the first.
    EXPECT_EQ(renderer.positions(), (std::vector<Vector3>{{0.05f, 1, 0}}));
    end.setPosition({0.15f, 1, 0});
    frame();
    EXPECT_EQ(renderer.positions(), (std::vector<Vector3>{{0, 1, 0}, {0.15f, 1, 0}}));
}

TEST_F(LineTest, BuildsNoMeshAndStaysWhereItIs) {
    // The line does not need this filter; it is here so that a mesh would have a place to appear.
    MeshFilter& filter = lineObject.addComponent<MeshFilter>();
    lineObject.transform().setPosition({5, 5, 5});
    const std::size_t objectsBefore = objectCount();
    frame();
    EXPECT_FALSE(filter.sharedMesh);
    EXPECT_EQ(lineObject.transform().position(), (Vector3{5, 5, 5}));
    EXPECT_EQ(objectCount(), objectsBefore);
}

TEST_F(LineTest, ADisabledLineKeepsItsLastPointsUntilEnabledAgain) {
    frame();
    const std::vector<Vector3> drawn = renderer.positions();

    // Switching off the behaviour and deactivating its object go through the same steps and must
    // have the same effect.
    for (bool byObject : {false, true}) {
        SCOPED_TRACE(byObject ? "object deactivated" : "behaviour disabled");
        if (byObject) {
            lineObject.setActive(false);
        } else {
            line.setEnabled(false);
        }
        end.setPosition({3, 1, 0});
        frame();
        frame();
        EXPECT_EQ(renderer.positions(), drawn);

        if (byObject) {
            lineObject.setActive(true);
        } else {
            line.setEnabled(true);
        }
        // One frame is enough to catch up with the end that moved meanwhile: a distance of 3 gives
        // 31 points.
        frame();
        EXPECT_EQ(renderer.positions(), expectedPoints());
        EXPECT_EQ(renderer.positionCount(), 31);

        // Puts the end back so that the second pass starts from the same drawn points as the
        // first.
        end.setPosition({1, 1, 0});
        frame();
        ASSERT_EQ(renderer.positions(), drawn);
    }
}

TEST_F(LineTest, AWireThatCannotBeSampledEmptiesTheLine) {
    frame();
    ASSERT_EQ(renderer.positionCount(), 11);
    line.wireResolution = 0;
    frame();
    EXPECT_EQ(renderer.positionCount(), 0);

    line.wireResolution = 0.1f;
    frame();
    EXPECT_EQ(renderer.positionCount(), 11);
    // The end stays assigned to the line. Two frames follow, so a redraw happens after the
    // destruction even if that takes effect during the first of them.
    engine.runtime.destroy(end.gameObject());  // the rider's end point goes with the rider
    frame();
    frame();
    EXPECT_EQ(renderer.positionCount(), 0);
}

// There is nothing to compare here: the test passes if the frames run through without a crash.
TEST_F(LineTest, ALineWithoutALineRendererOrDestroyedMidwayIsHarmless) {
    GameObject& bare = scene.createObject("Bare");
    Line& unseen = bare.addComponent<Line>();
    unseen.p1 = &start;
    unseen.p2 = &end;
    frame();
    frame();

    engine.runtime.destroy(lineObject);
    frame();
    frame();  // its subscription went with it
}

}  // namespace
}  // namespace wakeline::testing
