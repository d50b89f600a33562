#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/content_error.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "tests/engine/physics/physics_scene_fixture.h"

namespace wakeline::testing {
namespace {

using ::testing::HasSubstr;

TEST(PhysicsSettingsRead, TakesGravityAndLayerPairsThatDoNotCollide) {
    PhysicsSettings settings = PhysicsSettings::read(
        nlohmann::json::parse(
            R"({"gravity": [0, -20, 1], "ignoredLayerPairs": [[9, 10], [4, 4]]})"),
        "physics.json");
    EXPECT_EQ(settings.gravity, (Vector3{0, -20, 1}));
    EXPECT_FALSE(settings.layerCollisions.doLayersCollide(10, 9));
    EXPECT_FALSE(settings.layerCollisions.doLayersCollide(4, 4));
    EXPECT_TRUE(settings.layerCollisions.doLayersCollide(9, 9));

    PhysicsSettings defaults = PhysicsSettings::read(nlohmann::json::object(), "physics.json");
    EXPECT_EQ(defaults.gravity, (Vector3{0, -9.81f, 0}));
    EXPECT_TRUE(defaults.layerCollisions.doLayersCollide(9, 10));
}

TEST(PhysicsSettingsRead, BadSettingsNameTheFileThePlaceAndTheCause) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"([])", "physics.json: : expected an object of physics settings, found []"},
        {R"({"gravity": [0, "down", 0]})",
         R"(physics.json: /gravity/1: expected a number, found "down")"},
        {R"({"gravity": [0, -9.81]})", "physics.json: /gravity: expected [x, y, z], found"},
        {R"({"ignoredLayerPairs": [[9, 32]]})",
         "physics.json: /ignoredLayerPairs/0/1: expected a layer from 0 to 31, found 32"},
        {R"({"ignoredLayerPairs": [[9, -1]]})",
         "physics.json: /ignoredLayerPairs/0/1: expected a layer from 0 to 31, found -1"},
        {R"({"ignoredLayerPairs": [9, 10]})",
         "physics.json: /ignoredLayerPairs/0: expected [layer, layer], found 9"},
        {R"({"ignoredLayerPairs": [[1.5, 2]]})",
         "physics.json: /ignoredLayerPairs/0/0: expected a layer from 0 to 31, found 1.5"},
        {R"({"gravityy": [0, 0, 0]})", "physics.json: /gravityy: unknown physics setting"},
    };
    for (const Case& each : cases) {
        try {
            PhysicsSettings::read(nlohmann::json::parse(each.json), "physics.json");
            ADD_FAILURE() << "accepted " << each.json;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(each.expected)) << each.json;
        }
    }
}

// The module over a content folder with its own physics.json.
class PhysicsModuleSettings : public ContentFixture {
  protected:
    void registerWith(const std::string& settings) {
        write("physics.json", settings);
        registerPhysicsModule(engine);
        engine.registry.add<ContactLog>("ContactLog");
    }
};

TEST_F(PhysicsModuleSettings, ContentLayerMatrixDecidesWhichLayersTouch) {
    registerWith(R"({"gravity": [0, -5, 0], "ignoredLayerPairs": [[9, 10]]})");
    EXPECT_EQ(physics().gravity(), (Vector3{0, -5, 0}));
    write("scenes/layers.json", R"({"objects": [
        {"name": "Floater", "layer": 10, "components": [{"type": "SphereCollider"}]},
        {"name": "Stack", "layer": 0, "position": [0, 0, 2], "components": [
            {"type": "SphereCollider"}]},
        {"name": "Rider", "layer": 9, "position": [0, 0, 1], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}},
            {"type": "SphereCollider", "fields": {"radius": 0.6}}, {"type": "ContactLog"}]}
    ]})");
    ASSERT_TRUE(loadScene("scenes/layers.json")) << lastError();
    std::vector<std::string> lines;
    find("Rider")->getComponent<ContactLog>()->lines = &lines;
    engine.runtime.runFrame(0.02f);
    EXPECT_THAT(lines, ::testing::ElementsAre("Rider: begin Stack"));
}

TEST_F(PhysicsModuleSettings, BadPhysicsFileIsAContentError) {
    try {
        registerWith(R"({"gravity": [0, "down", 0]})");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("content/physics.json: /gravity/1: expected a number"));
    }
    try {
        write("physics.json", "{not json");
        registerPhysicsModule(engine);
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("content/physics.json: not valid JSON"));
    }
}

using PhysicsReport = PhysicsSceneFixture;

TEST_F(PhysicsReport, CountsBodiesCollidersAndTouchingPairs) {
    loadPhysicsScene(R"([
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "Ball", "position": [0, 0.4, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider"}],
         "children": [{"name": "Aura", "components": [
            {"type": "SphereCollider", "fields": {"radius": 1, "isTrigger": true}}]}]},
        {"name": "Idle", "position": [5, 5, 5], "components": [{"type": "Rigidbody"}]}
    ])");
    step();
    EXPECT_EQ(system().reportName(), "physics");
    nlohmann::json section;
    system().report(section);
    EXPECT_EQ(section,
              nlohmann::json::parse(R"({"bodies": 2, "colliders": 3, "contactPairs": 2})"));
}

}  // namespace
}  // namespace wakeline::testing
