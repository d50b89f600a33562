/*
 * Checks a rope of two points that copies the world positions of its ends into a LineRenderer in
 * each frame: Starting goes to position 0 and Ending to position 1. The rope switches the renderer
 * to world space but leaves its number of positions alone, so the fixture has to set two
 * beforehand. A missing end or renderer is skipped without disturbing the rest.
 */
#include "game/wire/rope.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"
#include "tests/engine/math/math_test_support.h"

namespace wakeline {
namespace {

class RopeTest : public ::testing::Test {
  protected:
    // Everything below is created from the runtime, so it has to be the first member.
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    Transform& starting = scene.createObject("Starting").transform();
    Transform& ending = scene.createObject("Ending").transform();
    GameObject& ropeObject = scene.createObject("Rope");
    LineRenderer& line = ropeObject.addComponent<LineRenderer>();
    Rope& rope = ropeObject.addComponent<Rope>();

    RopeTest() {
        line.setPositionCount(2);
        rope.m_Rope = &line;
        rope.Starting = &starting;
        rope.Ending = &ending;
    }
    void frame() { runtime.runFrame(1.0f / 30.0f); }
};

TEST_F(RopeTest, FollowsBothEndsEveryFrameInWorldSpace) {
    // The scene asked for local positions on a moved object; the rope draws in world space all
    // the same, so its positions are the ends' world positions.
    line.useWorldSpace = false;
    ropeObject.transform().setPosition({10, 0, 0});
    Transform& parent = scene.createObject("Parent").transform();
    parent.setPosition({0, 5, 0});
    ending.setParent(&parent, false);
    starting.setPosition({1, 2, 3});
    // The parent stands at (0, 5, 0), so this local position is (4, 5, 6) in the world.
    ending.setLocalPosition({4, 0, 6});

    frame();
    EXPECT_TRUE(line.useWorldSpace);
    EXPECT_EQ(line.getPosition(0), (Vector3{1, 2, 3}));
    EXPECT_EQ(line.getPosition(1), (Vector3{4, 5, 6}));

    starting.setPosition({-1, 0, 0});
    parent.setPosition({0, 7, 0});
    // Cleared a second time to show that the rope sets it in each frame and not just once.
    line.useWorldSpace = false;
    frame();
    EXPECT_TRUE(line.useWorldSpace);
    EXPECT_EQ(line.getPosition(0), (Vector3{-1, 0, 0}));
    EXPECT_EQ(line.getPosition(1), (Vector3{4, 7, 6}));
    EXPECT_EQ(line.positionCount(), 2);
}

TEST_F(RopeTest, MissingReferencesLeaveTheirPartAsItWas) {
    // Values unlike any end's position, so a point that was not written can be recognised.
    line.setPositions(std::vector<Vector3>{{9, 9, 9}, {8, 8, 8}});
    ending.setPosition({1, 1, 1});
    rope.Starting = nullptr;
    frame();
    EXPECT_EQ(line.getPosition(0), (Vector3{9, 9, 9}));
    EXPECT_EQ(line.getPosition(1), (Vector3{1, 1, 1}));

    // The destroyed end leaves position 1 at the last place it was drawn.
    runtime.destroy(ending.gameObject());
    frame();
    frame();
    EXPECT_EQ(line.getPosition(1), (Vector3{1, 1, 1}));

    rope.m_Rope = nullptr;
    frame();  // nothing to draw with: no crash
}

TEST_F(RopeTest, ALineWithFewerThanTwoPositionsKeepsItsCount) {
    // Position 0 is still written, while the second end has no place and is left out.
    line.setPositionCount(1);
    starting.setPosition({1, 0, 0});
    ending.setPosition({2, 0, 0});
    frame();
    EXPECT_EQ(line.positionCount(), 1);
    EXPECT_EQ(line.getPosition(0), (Vector3{1, 0, 0}));
}

}  // namespace
}  // namespace wakeline
