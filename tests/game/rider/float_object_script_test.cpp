#include "game/rider/float_object_script.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/rider/rider_fixture.h"

namespace wakeline::testing {
namespace {

using FloatObjectScriptTest = RiderFixture;

// One physics step of 0.02 s from rest (or a given vertical speed) at a height: the buoyancy
// force per unit of mass shows as the change of vertical speed beyond gravity's.
TEST_F(FloatObjectScriptTest, LiftFallsWithHeightAndGrowsWithSinkingSpeed) {
    const struct {
        float height;
        float verticalSpeed;
        float mass;
        float liftPerMass;  // the buoyancy force divided by the mass
    } cases[] = {
        {0, 0, 1, 5.81f},                // 9.81 x 1 - 4
        {0, 0, 3, 5.81f},                // scales with the mass
        {1, 0, 1, 9.81f * 0.5f - 4},     // half-way up the threshold
        {-1, 0, 1, 9.81f * 1.5f - 4},    // deeper lifts more
        {0, -1, 1, 9.81f * 1.125f - 4},  // sinking at 1 unit/s: 1.23 more
        {2, 0, 1, 0},                    // at the threshold: nothing
        {3, 0, 1, 0},
    };
    for (const auto& sample : cases) {
        loadScene(R"([{"name": "Crate", "components": [
          {"type": "Rigidbody", "fields": {"mass": )" +
                  std::to_string(sample.mass) + R"(}},
          {"type": "SphereCollider"}, {"type": "FloatObjectScript"}]}])");
        Transform& crate = find("Crate").transform();
        crate.setPosition({0, sample.height, 0});
        Rigidbody& body = component<Rigidbody>("Crate");
        runFrames(1, 0.0f);  // joins the world
        body.setVelocity({0, sample.verticalSpeed, 0});
        crate.setPosition({0, sample.height, 0});
        runFrames(1, 0.02f);
        const float expected = sample.verticalSpeed + (sample.liftPerMass - 9.81f) * 0.02f;
        EXPECT_NEAR(body.velocity().y, expected, 1e-4)
            << "height " << sample.height << " speed " << sample.verticalSpeed << " mass "
            << sample.mass;
    }
}

TEST_F(FloatObjectScriptTest, ABodySettlesNearTheSurface) {
    loadScene(R"([{"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider"},
      {"type": "FloatObjectScript"}]}])");
    runFrames(30 * 20);
    // At rest the lift factor carries gravity and the downward pull: 1 - y / 2 = 13.81 / 9.81,
    // a little below the surface.
    EXPECT_NEAR(find("Crate").transform().position().y, 2 * (1 - 13.81f / 9.81f), 0.05);
}

}  // namespace
}  // namespace wakeline::testing
