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
