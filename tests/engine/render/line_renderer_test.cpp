/*
 * Tests a LineRenderer's list of positions: how it is resized and written, how it turns into world
 * space, and how a source given to setPositionsFrom is left alone until something needs the
 * points. All tests but the last add the component to a new object in the fixture's scene through
 * makeLine; the last loads one from a scene file it writes itself. The tests of pending sources
 * use CountingSource, whose counter shows whether and how often the renderer asked for points.
 */
#include "engine/render/line_renderer.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "tests/engine/render/render_fixture.h"

namespace wakeline::testing {
namespace {

class LineRendererTest : public RenderFixture {
  protected:
    // Adds another object on each call, so a test can call it in a loop and get an untouched
    // renderer every time.
    LineRenderer& makeLine() { return scene().createObject("Line").addComponent<LineRenderer>(); }
};

TEST_F(LineRendererTest, CountAndPositionsOneByOneOrAllAtOnce) {
    LineRenderer& line = makeLine();
    EXPECT_EQ(line.positionCount(), 0);
    line.setPositionCount(3);
    EXPECT_EQ(line.getPosition(2), Vector3::zero()) << "new positions start at the origin";
    line.setPosition(1, {1, 2, 3});
    EXPECT_EQ(line.getPosition(1), (Vector3{1, 2, 3}));
    line.setPositionCount(2);
    EXPECT_EQ(line.getPosition(1), (Vector3{1, 2, 3})) << "shrinking keeps the first ones";

    const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {2, -0.5f, 0}, {3, 0, 0}};
    // setPositions sets the count as well: four points take the place of the two held, and the
    // empty list further down brings the count to zero.
    line.setPositions(points);
    EXPECT_EQ(line.positionCount(), 4);
    EXPECT_EQ(line.positions(), points);
    line.setPositions({});
    EXPECT_EQ(line.positionCount(), 0);
}

// A scene may hold fewer positions than a behaviour writes; that must not bring the game down.
TEST_F(LineRendererTest, IndicesOutsideTheCountChangeNothing) {
    LineRenderer& line = makeLine();
    line.setPositionCount(1);
    // Index 1 is one past the only position, so the write must neither land anywhere nor grow the
    // list.
    line.setPosition(1, {9, 9, 9});
    line.setPosition(-1, {9, 9, 9});
    EXPECT_EQ(line.positionCount(), 1);
    EXPECT_EQ(line.getPosition(0), Vector3::zero());
    EXPECT_EQ(line.getPosition(5), Vector3::zero());
    // A negative count is taken as zero, which drops the one position.
    line.setPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
}

TEST_F(LineRendererTest, LocalPositionsFollowTheTransformWorldOnesDoNot) {
    GameObject& parent = scene().createObject("Rig");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    LineRenderer& line = makeLine();
    // With false the line's own local transform stays at rest under the parent, so it takes on the
    // rig's offset, turn and scale. The expected values below depend on that.
    line.transform().setParent(&parent.transform(), false);
    line.setPositions(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});

    line.useWorldSpace = true;
    // World-space positions come back as written, although the parent is moved, turned and scaled.
    EXPECT_EQ(line.worldPositions(), line.positions());

    line.useWorldSpace = false;
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved to (10, 0, -2).
    // The turn brings rounding with it, hence the tolerances.
    const std::vector<Vector3> world = line.worldPositions();
    ASSERT_EQ(world.size(), 2u);
    EXPECT_NEAR(world[0].x, 10, 1e-5f);
    // Local +x of a parent turned 90 degrees about y is world -z, scaled by 2.
    EXPECT_NEAR(world[1].x, 10, 1e-5f);
    EXPECT_NEAR(world[1].z, -2, 1e-5f);
}

TEST_F(LineRendererTest, ReportsTheCountAndItsEnds) {
    LineRenderer& line = makeLine();
    line.setPositions(std::vector<Vector3>{{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    nlohmann::json state;
    line.reportState(state);
    EXPECT_EQ(state["positionCount"], 3);
    // The JSON library compares whole numbers and floats by value, so these integers match
    // coordinates stored as floats.
    EXPECT_EQ(state["firstWorldPosition"], nlohmann::json({0, 1, 2}));
    EXPECT_EQ(state["lastWorldPosition"], nlohmann::json({6, 7, 8}));
}

// Gives points ending at its tip, counting how often it is asked.
struct CountingSource : LinePositionSource {
    Vector3 tip{1, 2, 3};
    // Mutable because fillPositions is const and still has to count its calls.
    mutable int reads = 0;

    void fillPositions(std::vector<Vector3>& positions) const override {
        ++reads;
        // Assigning replaces whatever the vector held, so positions from before the read do not
        // survive it.
        positions = {Vector3::zero(), tip};
    }
};

TEST_F(LineRendererTest, APendingSourceIsReadOnceByWhicheverAccessorComesFirst) {
    struct Reader {
        const char* name;
        std::function<void(LineRenderer&)> read;
        // What positions() must hold once the accessor has run. For the two setters that is the
        // source's points with the edit applied on top.
        std::vector<Vector3> expected;
    };
    // Ends at the tip set after setPositionsFrom, not at the {1, 2, 3} the source starts with, so
    // points taken too early would fail the comparison.
    const std::vector<Vector3> fromSource{Vector3::zero(), {4, 5, 6}};
    const std::vector<Reader> readers{
        {"positions", [](LineRenderer& line) { (void)line.positions(); }, fromSource},
        {"positionCount", [](LineRenderer& line) { (void)line.positionCount(); }, fromSource},
        {"getPosition", [](LineRenderer& line) { (void)line.getPosition(0); }, fromSource},
        {"worldPositions", [](LineRenderer& line) { (void)line.worldPositions(); }, fromSource},
        {"reportState",
         [](LineRenderer& line) {
             nlohmann::json state;
             line.reportState(state);
         },
         fromSource},
        {"setPosition",
         [](LineRenderer& line) {
             // Only index 0 is overwritten; the second point has to come from the source, so the
             // source must be read before the edit is made.
             line.setPosition(0, {7, 7, 7});
         },
         {{7, 7, 7}, {4, 5, 6}}},
        {"setPositionCount",
         [](LineRenderer& line) { line.setPositionCount(3); },
         {Vector3::zero(), {4, 5, 6}, Vector3::zero()}},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        LineRenderer& line = makeLine();
        // A position already in place shows that the source's points replace the old list rather
        // than join it.
        line.setPositions(std::vector<Vector3>{{9, 9, 9}});
        auto source = std::make_shared<CountingSource>();
        line.setPositionsFrom(source);
        EXPECT_EQ(source->reads, 0) << "nothing is worked out before a read";
        source->tip = {4, 5, 6};  // still counts: the source is read only now
        reader.read(line);
        EXPECT_EQ(source->reads, 1);
        // positions() would itself read a pending source, so the count of 1 checked at the end
        // also shows that nothing was left pending here.
        EXPECT_EQ(line.positions(), reader.expected);
        source->tip = {8, 8, 8};
        EXPECT_EQ(line.positions(), reader.expected) << "a read source is let go";
        EXPECT_EQ(source->reads, 1);
    }
}

TEST_F(LineRendererTest, AWriteBeforeTheReadReplacesAPendingSource) {
    LineRenderer& line = makeLine();
    auto source = std::make_shared<CountingSource>();
    line.setPositionsFrom(source);
    const std::vector<Vector3> written{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    // The whole list is replaced, so the source's points could not matter any more and it is never
    // asked for them.
    line.setPositions(written);
    EXPECT_EQ(line.positions(), written);
    EXPECT_EQ(source->reads, 0);

    // This source is withdrawn by the null that follows before anything reads, so the points
    // written earlier are still the ones to find.
    line.setPositionsFrom(source);
    line.setPositionsFrom(nullptr);  // no source leaves the positions as they are
    EXPECT_EQ(line.positions(), written);
    EXPECT_EQ(source->reads, 0);
}

TEST_F(LineRendererTest, ContentSetsPositionsSpaceWidthsAndColours) {
    write("scenes/line.json", R"({"objects": [{"name": "Rope", "components": [
        {"type": "LineRenderer", "enabled": false, "fields": {
            "positions": [[0, 0, 0], [0, 1, 0]], "useWorldSpace": false,
            "startWidth": 0.1, "endWidth": 0.05, "startColor": "#ff0000",
            "materials": ["materials/default"]}}]}]})");
    ASSERT_TRUE(loadScene("scenes/line.json")) << lastError();
    const auto* line = find("Rope")->getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->enabled());
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_FALSE(line->useWorldSpace);
    EXPECT_FLOAT_EQ(line->startWidth, 0.1f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.05f);
    EXPECT_EQ(line->startColor, Color::red());
    // The scene gives no endColor, so the default has to remain beside the red startColor.
    EXPECT_EQ(line->endColor, Color::white());
    ASSERT_EQ(line->materials.size(), 1u);
    EXPECT_EQ(line->sharedMaterial()->color(), Color::white());
}

}  // namespace
}  // namespace wakeline::testing
