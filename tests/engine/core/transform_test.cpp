/*
 * Checks world and local placement in chains of parents, above all that world values kept between
 * reads follow later changes. The table tests share one order: build a fresh hierarchy, read
 * values so that they are kept, make the case's change, then compare with numbers worked out by
 * hand. The change count is checked beside the values in two of them, since a reader holding a
 * pose relies on it to learn that the pose is out of date.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace wakeline {
namespace {

class TransformTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");

    // Root, Middle 1 ahead of it, Leaf 1 ahead of Middle, in a fresh scene.
    struct Chain {
        Transform& root;
        Transform& middle;
        Transform& leaf;
    };
    // The three start unturned and at scale 1, so leaf is at (0, 0, 2) in the world and faces (0,
    // 0, 1).
    Chain freshChain(const char* sceneName) {
        Scene& fresh = runtime.scenes().loadEmpty(sceneName);
        Transform& root = fresh.createObject("Root").transform();
        Transform& middle = fresh.createObject("Middle", &root).transform();
        middle.setLocalPosition({0, 0, 1});
        Transform& leaf = fresh.createObject("Leaf", &middle).transform();
        leaf.setLocalPosition({0, 0, 1});
        return {root, middle, leaf};
    }

    static void expectNear(Vector3 actual, Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
};

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
    Transform& parent = scene.createObject("Parent").transform();
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
    parent.setLocalScale({2, 2, 2});
    Transform& child = scene.createObject("Child", &parent).transform();
    child.setLocalPosition({0, 0, 1});
    // The child's offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0), then
    // moved by (10, 0, 0).
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    child.setPosition({10, 4, 0});
    // The way back undoes these steps in reverse: taking off the parent's position leaves (0, 4,
    // 0), the turn about y does not alter that, and the scale halves it to (0, 2, 0).
    expectNear(child.localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    Transform& parent = scene.createObject("Parent").transform();
    parent.setLocalPosition({5, 0, 0});
    Transform& object = scene.createObject("Object").transform();
    object.setLocalPosition({1, 1, 1});
    object.setParent(&parent, true);
    expectNear(object.position(), {1, 1, 1});
    // To stay at (1, 1, 1) under a parent at (5, 0, 0), local x must become 1 - 5 = -4. Leaving
    // the parent with false keeps that local value, which then is the world position.
    expectNear(object.localPosition(), {-4, 1, 1});
    object.setParent(nullptr, false);
    expectNear(object.position(), {-4, 1, 1});
}

// World values are kept between reads: every way of moving an ancestor must reach a grandchild
// read before and after, and its change count must move with it (and only then).
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAbove) {
    struct Case {
        const char* name;
        void (*change)(Transform& root, Transform& middle, Transform& other);
        Vector3 expected;  // the grandchild's world position afterwards
    };
    const Case cases[] = {
        {"root moved",
         [](Transform& root, Transform&, Transform&) {
             root.setLocalPosition({1, 0, 0});
         },
         {1, 0, 2}},
        {"root turned",
         [](Transform& root, Transform&, Transform&) {
             root.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
         },
         {2, 0, 0}},
        {"middle scaled",
         [](Transform&, Transform& middle, Transform&) {
             // Middle's scale stretches leaf's offset but not middle's own: 1 + 3 * 1 = 4.
             middle.setLocalScale({1, 1, 3});
         },
         {0, 0, 4}},
        {"middle given a world position",
         [](Transform&, Transform& middle, Transform&) {
             middle.setPosition({0, 5, 1});
         },
         {0, 5, 2}},
        {"middle rotated about itself",
         [](Transform&, Transform& middle, Transform&) {
             middle.rotate({0, 180, 0});
         },
         {0, 0, 0}},
        {"middle re-parented keeping its local values",
         [](Transform&, Transform& middle, Transform& other) { middle.setParent(&other, false); },
         {0, 3, 2}},
        {"middle re-parented keeping its world placement",
         [](Transform&, Transform& middle, Transform& other) { middle.setParent(&other, true); },
         {0, 0, 2}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        auto [root, middle, leaf] = freshChain(each.name);
        Transform& other = root.gameObject().scene().createObject("Other").transform();
        other.setLocalPosition({0, 3, 0});
        // This read makes leaf keep its world values; without it the change would find nothing
        // that could be stale.
        expectNear(leaf.position(), {0, 0, 2});
        const std::uint32_t before = leaf.worldChangeCount();
        expectNear(leaf.position(), {0, 0, 2});
        EXPECT_EQ(leaf.worldChangeCount(), before) << "reading changes nothing";
        each.change(root, middle, other);
        // The count must move even in the last case, where middle keeps its world placement and
        // leaf ends at (0, 0, 2) again: a moved count says the value may differ, not that it does.
        EXPECT_NE(leaf.worldChangeCount(), before);
        expectNear(leaf.position(), each.expected);
        // The origin of leaf's space maps to its world position, so the matrix is held to the same
        // number as the pose, and the inverse must take that point back to zero.
        expectNear(leaf.localToWorldMatrix().multiplyPoint3x4({}), each.expected);
        expectNear(leaf.worldToLocalMatrix().multiplyPoint3x4(each.expected), {0, 0, 0});
    }
}

// An object that only moves keeps its world rotation without working it out again: a turn above
// it, or a new parent, must still reach it, whether it was read in between or not.
TEST_F(TransformTest, MovingOnlyItselfKeepsItsRotationUntilSomethingAboveTurns) {
    struct Case {
        const char* name;
        void (*change)(Transform& root, Transform& middle, Transform& leaf, Transform& other);
        Vector3 expectedForward;  // the leaf's afterwards
    };
    const Case cases[] = {
        {"moved, then the root turned",
         [](Transform& root, Transform&, Transform& leaf, Transform&) {
             leaf.setLocalPosition({0, 1, 1});
             root.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
         },
         {1, 0, 0}},
        {"moved and read, then the middle turned",
         [](Transform&, Transform& middle, Transform& leaf, Transform&) {
             leaf.setPosition({0, 1, 2});
             (void)leaf.rotation();
             middle.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
         },
         {1, 0, 0}},
        {"moved, the middle moved too, then the root turned",
         [](Transform& root, Transform& middle, Transform& leaf, Transform&) {
             leaf.setLocalPosition({0, 1, 1});
             // Leaf and middle have both moved without turning when the root turns, so the turn
             // has to pass through middle to reach leaf.
             middle.setLocalPosition({0, 2, 1});
             root.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
         },
         {1, 0, 0}},
        {"the middle moved and read, the leaf moved, then the root turned",
         [](Transform& root, Transform& middle, Transform& leaf, Transform&) {
             // Middle is read after its move but leaf is not, so the two are up to date to
             // different points when the root turns.
             middle.setLocalPosition({0, 2, 1});
             (void)middle.rotation();
             leaf.setLocalPosition({0, 1, 1});
             root.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
         },
         {1, 0, 0}},
        {"moved, then put under a turned parent",
         [](Transform&, Transform&, Transform& leaf, Transform& other) {
             leaf.setLocalPosition({0, 1, 1});
             // With false, leaf keeps its unturned local rotation and takes on the half turn of
             // its new parent; keeping the world placement would leave it facing (0, 0, 1).
             leaf.setParent(&other, false);
         },
         {0, 0, -1}},
        {"moved twice with a read between, nothing above turned",
         [](Transform&, Transform&, Transform& leaf, Transform&) {
             leaf.setLocalPosition({0, 1, 1});
             (void)leaf.position();
             leaf.setLocalPosition({0, 2, 1});
         },
         {0, 0, 1}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        auto [root, middle, leaf] = freshChain(each.name);
        Transform& other = root.gameObject().scene().createObject("Other").transform();
        other.setLocalRotation(Quaternion::fromEuler(0, 180, 0));
        // Reading the direction first makes leaf keep a world rotation before the case moves
        // anything.
        expectNear(leaf.forward(), {0, 0, 1});
        each.change(root, middle, leaf, other);
        expectNear(leaf.forward(), each.expectedForward);
        expectNear(leaf.transformDirection({0, 0, 1}), each.expectedForward);
    }
}

// Each kept value is brought up to date on its own (a matrix asked for without the pose, a pose
// without the object's own matrix): whichever was read before a move, both must follow it.
TEST_F(TransformTest, MatrixAndPoseReadSeparatelyBothFollowLaterMoves) {
    struct Case {
        const char* name;
        void (*readBefore)(const Transform& leaf);
    };
    const Case cases[] = {
        {"matrix only", [](const Transform& leaf) { (void)leaf.localToWorldMatrix(); }},
        {"pose only", [](const Transform& leaf) { (void)leaf.position(); }},
        {"inverse only", [](const Transform& leaf) { (void)leaf.worldToLocalMatrix(); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        auto [root, middle, leaf] = freshChain(each.name);
        // Twice: the second move finds the ancestors' poses still unread.
        for (float x : {1.0f, 2.0f}) {
            // Asks for one of the three values and not the others, so the root's move meets a
            // different mix of read and unread values in each case.
            each.readBefore(leaf);
            root.setLocalPosition({x, 0, 0});
            expectNear(leaf.localToWorldMatrix().multiplyPoint3x4({}), {x, 0, 2});
        }
        middle.setLocalScale({1, 1, 3});
        // Root is at x = 2, and middle at z = 1 with its z scaled by 3. The point lies 1 + 1 = 2
        // along middle's z, so it lands at 1 + 3 * 2 = 7; leaf itself lies 1 along, at 1 + 3 * 1 =
        // 4.
        expectNear(leaf.transformPoint({0, 0, 1}), {2, 0, 7});
        expectNear(leaf.position(), {2, 0, 4});
        expectNear(leaf.inverseTransformPoint({2, 0, 4}), {0, 0, 0});
    }
}

// Setting a local value to exactly what it holds is no move: the change count stays, so readers
// that keep a pose skip it. A value that differs only in its bits (a negative zero) still moves.
TEST_F(TransformTest, SettingTheHeldValueIsNoMove) {
    struct Case {
        const char* name;
        void (*set)(Transform& object);
        bool moves;
    };
    const Case cases[] = {
        {"same local position",
         [](Transform& object) { object.setLocalPosition(object.localPosition()); }, false},
        {"same local rotation",
         [](Transform& object) { object.setLocalRotation(object.localRotation()); }, false},
        {"same local scale",
         [](Transform& object) {
             // These are the numbers the setup in the loop below gives the object; the two must
             // agree for this case to be no move.
             object.setLocalScale({1, 2, 1});
         },
         false},
        {"same world position of a root",
         [](Transform& object) { object.setPosition(object.position()); }, false},
        {"other local position",
         [](Transform& object) {
             object.setLocalPosition({3, 0, 0});
         },
         true},
        {"negative zero",
         [](Transform& object) {
             // Negative zero compares equal to zero, so a check with == would take this for the
             // held value; the bits have to be compared to see the difference.
             object.setLocalPosition({-0.0f, 1, 0});
         },
         true},
        {"other scale",
         [](Transform& object) {
             object.setLocalScale({1, 1, 1});
         },
         true},
        {"turned",
         [](Transform& object) {
             object.rotate({0, 10, 0});
         },
         true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Scene& fresh = runtime.scenes().loadEmpty(each.name);
        Transform& object = fresh.createObject("Object").transform();
        object.setLocalPosition({0, 1, 0});
        object.setLocalRotation(Quaternion::fromEuler(0, 30, 0));
        object.setLocalScale({1, 2, 1});
        Transform& child = fresh.createObject("Child", &object).transform();
        child.setLocalPosition({0, 0, 1});
        const Vector3 before = child.position();
        const std::uint32_t objectCount = object.worldChangeCount();
        const std::uint32_t childCount = child.worldChangeCount();
        each.set(object);
        EXPECT_EQ(object.worldChangeCount() != objectCount, each.moves);
        // No case sets the child's own values, so its count can move just because its parent did.
        EXPECT_EQ(child.worldChangeCount() != childCount, each.moves);
        if (!each.moves) {
            EXPECT_EQ(child.position(), before);
        }
    }
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& parent = scene.createObject("Parent").transform();
    Transform& a = scene.createObject("A", &parent).transform();
    Transform& b = scene.createObject("B", &parent).transform();
    Transform& c = scene.createObject("C", &parent).transform();
    c.setSiblingIndex(0);
    // Moving C to index 0 shifts A and B back and keeps their order. setAsLastSibling then
    // restores A, B, C, which gives C index 2.
    EXPECT_EQ(parent.children(), (std::vector<Transform*>{&c, &a, &b}));
    c.setAsLastSibling();
    EXPECT_EQ(c.siblingIndex(), 2);
    EXPECT_EQ(parent.find("B"), &b);
    EXPECT_EQ(parent.find("Missing"), nullptr);
}

TEST_F(TransformTest, RotateTurnsAboutOwnAxes) {
    Transform& object = scene.createObject("Object").transform();
    object.setLocalRotation(Quaternion::fromEuler(0, 90, 0));
    object.rotate({0, 90, 0});
    // Two quarter turns about y add up: forward goes from (0, 0, 1) to (1, 0, 0) and then to (0,
    // 0, -1).
    expectNear(object.forward(), {0, 0, -1});
}

}  // namespace
}  // namespace wakeline
