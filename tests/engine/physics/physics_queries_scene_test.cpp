#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "tests/engine/physics/physics_scene_fixture.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline::testing {
namespace {

// A ball, a crate on layer 3, a trigger gate, a kinematic rider with two hit zones on layers 5
// and 6, and a floor two units down.
constexpr const char* queryScene = R"([
    {"name": "Ball", "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}}]},
    {"name": "Crate", "layer": 3, "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Gate", "position": [-3, 0, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 1, "isTrigger": true}}]},
    {"name": "Rider", "position": [0, 0, 3], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}],
     "children": [
        {"name": "Left", "layer": 5, "position": [-0.5, 0, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.3}}]},
        {"name": "Right", "layer": 6, "position": [0.5, 0, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.3}}]}]},
    {"name": "Floor", "layer": 7, "position": [0, -2.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]}
])";

class PhysicsSceneQueries : public PhysicsSceneFixture {
  protected:
    PhysicsSceneQueries() { loadPhysicsScene(queryScene); }

    std::vector<std::string> namesOf(const std::vector<Collider*>& colliders) {
        std::vector<std::string> names;
        for (Collider* collider : colliders) {
            names.push_back(collider->gameObject().name());
        }
        return names;
    }
};

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    LayerMask mask;
    bool includeTriggers;
    std::vector<std::string> expected;
};

class PhysicsSceneOverlap : public PhysicsSceneQueries,
                            public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(PhysicsSceneOverlap, ListsCollidersOnTheMaskInTheOrderTheyJoined) {
    const OverlapCase& query = GetParam();
    EXPECT_EQ(namesOf(system().overlapSphere(query.center, query.radius, query.mask,
                                             query.includeTriggers)),
              query.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSceneOverlap,
    ::testing::Values(
        OverlapCase{"Everything",
                    {0, 0, 0},
                    10,
                    allLayers,
                    true,
                    {"Ball", "Crate", "Gate", "Left", "Right", "Floor"}},
        OverlapCase{"NoTriggers",
                    {0, 0, 0},
                    10,
                    allLayers,
                    false,
                    {"Ball", "Crate", "Left", "Right", "Floor"}},
        OverlapCase{"Layers", {0, 0, 0}, 10, layerBit(3) | layerBit(5), true, {"Crate", "Left"}},
        OverlapCase{"OneHitZoneByPlace", {0.5f, 0, 3.4f}, 0.15f, allLayers, true, {"Right"}},
        OverlapCase{"JustApart", {0, 1.05f, 0}, 0.5f, allLayers, true, {}},
        OverlapCase{"ZeroRadius", {0, 0, 0}, 0, allLayers, true, {}}),
    CaseName());

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    bool includeTriggers;
    // Empty: no hit.
    std::string expected;
    float expectedDistance;
};

class PhysicsSceneRaycast : public PhysicsSceneQueries,
                            public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsSceneRaycast, ReportsTheFirstColliderOnTheMask) {
    const RayCase& ray = GetParam();
    RaycastHit hit;
    const bool found = system().raycast(ray.origin, ray.direction, ray.maxDistance, ray.mask,
                                        ray.includeTriggers, &hit);
    ASSERT_EQ(found, !ray.expected.empty());
    EXPECT_EQ(
        system().raycast(ray.origin, ray.direction, ray.maxDistance, ray.mask, ray.includeTriggers),
        found)
        << "the hit is optional";
    if (!found) {
        return;
    }
    EXPECT_EQ(hit.collider->gameObject().name(), ray.expected);
    EXPECT_NEAR(hit.distance, ray.expectedDistance, 1e-3);
    Vector3 expectedPoint = ray.origin + ray.direction.normalized() * ray.expectedDistance;
    EXPECT_NEAR((hit.point - expectedPoint).length(), 0, 1e-3);
    EXPECT_NEAR(Vector3::dot(hit.normal, ray.direction.normalized()), -1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSceneRaycast,
    ::testing::Values(
        RayCase{"Trigger", {-10, 0, 0}, {1, 0, 0}, 50, allLayers, true, "Gate", 6},
        RayCase{"PastTheTrigger", {-10, 0, 0}, {1, 0, 0}, 50, allLayers, false, "Ball", 9.5f},
        RayCase{"PastOtherLayers", {-10, 0, 0}, {1, 0, 0}, 50, layerBit(3), true, "Crate", 12.5f},
        RayCase{"TooShort", {-10, 0, 0}, {1, 0, 0}, 5, allLayers, true, "", 0},
        RayCase{"HitZone", {-10, 0, 3}, {1, 0, 0}, 50, layerBit(6), true, "Right", 10.2f},
        RayCase{"Down", {5, 10, 5}, {0, -1, 0}, 50, allLayers, true, "Floor", 12},
        RayCase{"ZeroDirection", {0, 10, 0}, {0, 0, 0}, 50, allLayers, true, "", 0},
        RayCase{"ZeroLength", {-10, 0, 0}, {1, 0, 0}, 0, allLayers, true, "", 0}),
    CaseName());

struct StaticChangeCase {
    const char* name;
    // Done between two steps.
    void (*change)(GameObject& ball, GameObject& crate);
    Vector3 center;
    LayerMask mask;
    std::vector<std::string> expected;
};

class PhysicsSceneStaticChange : public PhysicsSceneQueries,
                                 public ::testing::WithParamInterface<StaticChangeCase> {};

// A static collider untouched since the last step is passed by; one whose layer or place changed,
// however it got there, is followed.
TEST_P(PhysicsSceneStaticChange, FollowsLayersAndMovesAtTheNextStep) {
    const StaticChangeCase& test = GetParam();
    step();
    test.change(object("Ball"), object("Crate"));
    step();
    EXPECT_EQ(namesOf(system().overlapSphere(test.center, 0.6f, test.mask)), test.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSceneStaticChange,
    ::testing::Values(
        StaticChangeCase{"NewLayer",
                         [](GameObject&, GameObject& crate) { crate.setLayer(4); },
                         {3, 0, 0},
                         layerBit(4),
                         {"Crate"}},
        StaticChangeCase{"LayerChangedAndBack",
                         [](GameObject&, GameObject& crate) {
                             crate.setLayer(4);
                             crate.setLayer(3);
                         },
                         {3, 0, 0},
                         layerBit(3),
                         {"Crate"}},
        // The rebuilt shape takes layer 4; the step must still see the change back to 3.
        StaticChangeCase{"LayerBackAfterTheShapeWasRebuilt",
                         [](GameObject&, GameObject& crate) {
                             crate.setLayer(4);
                             crate.getComponent<BoxCollider>()->setCenter({0, 0, 0});
                             crate.setLayer(3);
                         },
                         {3, 0, 0},
                         layerBit(3),
                         {"Crate"}},
        StaticChangeCase{"MovedAfterAColliderBeforeItLeft",
                         [](GameObject& ball, GameObject& crate) {
                             ball.setActive(false);
                             crate.transform().setPosition({3, 10, 0});
                         },
                         {3, 10, 0},
                         allLayers,
                         {"Crate"}}),
    CaseName());

TEST_F(PhysicsSceneQueries, SeeCollidersAddedMovedAndRemovedWithoutAStep) {
    GameObject& extra = engine.runtime.scenes().activeScene()->createObject("Extra");
    extra.transform().setPosition({0, 20, 0});
    extra.addComponent<SphereCollider>();
    EXPECT_EQ(namesOf(system().overlapSphere({0, 20, 0}, 1)), std::vector<std::string>{"Extra"});

    object("Ball").setActive(false);
    RaycastHit hit;
    ASSERT_TRUE(system().raycast({-10, 0, 0}, {1, 0, 0}, 50, allLayers, false, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Crate");
}

TEST_F(PhysicsSceneQueries, MeshColliderKeepsItsTrianglesAfterTheMeshIsReleased) {
    auto mesh = std::make_shared<Mesh>("Ramp");
    mesh->setVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    mesh->setTriangles({0, 2, 1, 0, 3, 2});
    GameObject& ramp = engine.runtime.scenes().activeScene()->createObject("Ramp");
    ramp.transform().setPosition({10, 1, 10});
    ramp.transform().setLocalScale({2, 1, 2});
    MeshCollider& collider = ramp.addComponent<MeshCollider>();
    collider.setSharedMesh(mesh);
    mesh->uploadAndRelease();
    ASSERT_FALSE(mesh->isReadable());

    RaycastHit hit;
    // 1.5 lies outside the unscaled quad but inside the scaled one.
    ASSERT_TRUE(system().raycast({11.5f, 5, 10}, {0, -1, 0}, 10, allLayers, true, &hit));
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_NEAR(hit.distance, 4, 1e-3);

    // A ball dropped on it comes to rest on it.
    GameObject& ball = engine.runtime.scenes().activeScene()->createObject("Ball2");
    ball.transform().setPosition({10, 2, 10});
    ball.addComponent<SphereCollider>();
    ball.addComponent<Rigidbody>();
    step(100);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsSceneQueries, MeshCollidersTakeNoPartUnderDynamicBodiesOrWithoutTriangles) {
    auto mesh = std::make_shared<Mesh>("Plate");
    mesh->setVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}});
    mesh->setTriangles({0, 2, 1});
    Scene& scene = *engine.runtime.scenes().activeScene();

    GameObject& released = scene.createObject("Released");
    released.transform().setPosition({20, 0, 20});
    auto gone = std::make_shared<Mesh>(*mesh);
    gone->uploadAndRelease();
    released.addComponent<MeshCollider>().setSharedMesh(gone);

    GameObject& carried = scene.createObject("Carried");
    carried.transform().setPosition({30, 0, 30});
    Rigidbody& body = carried.addComponent<Rigidbody>();
    body.setUseGravity(false);
    ::testing::internal::CaptureStderr();
    carried.addComponent<MeshCollider>().setSharedMesh(mesh);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::HasSubstr("Carried: a mesh collider under a dynamic body"));

    EXPECT_FALSE(system().raycast({20, 5, 20}, {0, -1, 0}, 10, allLayers, true));
    EXPECT_FALSE(system().raycast({30, 5, 30}, {0, -1, 0}, 10, allLayers, true));
    // Made kinematic, the body carries the mesh.
    body.setIsKinematic(true);
    EXPECT_TRUE(system().raycast({30.5f, 5, 30.5f}, {0, -1, 0}, 10, allLayers, true));
}

}  // namespace
}  // namespace wakeline::testing
