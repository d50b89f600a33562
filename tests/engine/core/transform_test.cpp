#include <gtest/gtest.h>

#include "engine/core/runtime.h"

namespace wakeline {
namespace {

class TransformTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");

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
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    child.setPosition({10, 4, 0});
    expectNear(child.localPosition(), {0, 2, 0});
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalValues) {
    Transform& parent = scene.createObject("Parent").transform();
    parent.setLocalPosition({5, 0, 0});
    Transform& object = scene.createObject("Object").transform();
    object.setLocalPosition({1, 1, 1});
    object.setParent(&parent, true);
    expectNear(object.position(), {1, 1, 1});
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
        Scene& fresh = runtime.scenes().loadEmpty(each.name);
        Transform& root = fresh.createObject("Root").transform();
        Transform& middle = fresh.createObject("Middle", &root).transform();
        middle.setLocalPosition({0, 0, 1});
        Transform& leaf = fresh.createObject("Leaf", &middle).transform();
        leaf.setLocalPosition({0, 0, 1});
        Transform& other = fresh.createObject("Other").transform();
        other.setLocalPosition({0, 3, 0});
        expectNear(leaf.position(), {0, 0, 2});
        const std::uint32_t before = leaf.worldChangeCount();
        expectNear(leaf.position(), {0, 0, 2});
        EXPECT_EQ(leaf.worldChangeCount(), before) << "reading changes nothing";
        each.change(root, middle, other);
        EXPECT_NE(leaf.worldChangeCount(), before);
        expectNear(leaf.position(), each.expected);
        expectNear(leaf.localToWorldMatrix().multiplyPoint3x4({}), each.expected);
        expectNear(leaf.worldToLocalMatrix().multiplyPoint3x4(each.expected), {0, 0, 0});
    }
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& parent = scene.createObject("Parent").transform();
    Transform& a = scene.createObject("A", &parent).transform();
    Transform& b = scene.createObject("B", &parent).transform();
    Transform& c = scene.createObject("C", &parent).transform();
    c.setSiblingIndex(0);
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
    expectNear(object.forward(), {0, 0, -1});
}

}  // namespace
}  // namespace wakeline
