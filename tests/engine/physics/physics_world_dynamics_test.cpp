/*
 * Checks how bodies move when a physics world is stepped: gravity, forces, velocity changes, drag,
 * kinematic motion and repeatability. Each test builds its own world, adds bodies through the
 * shared helper, sets inputs, steps, then compares velocity or position with values worked out by
 * hand. The expected numbers rest on a step of 0.02 seconds. Forces act during the next step only,
 * so tests that need a lasting push add it again before every step. The last test runs one pile
 * twice and demands identical floats and identical event lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline {
namespace {

using namespace wakeline::testing;

TEST(PhysicsDynamics, FallsUnderDefaultGravityUnlessSwitchedOff) {
    PhysicsWorld world;
    EXPECT_EQ(world.gravity(), (Vector3{0, -9.81f, 0}));
    BodyId falling = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.5f)});
    BodyId floating = addBody(world, BodyKind::Dynamic, {5, 0, 0}, {sphereShape(2, 0.5f)});
    world.setUseGravity(floating, false);

    // Fifty steps of 0.02 make one second, so the speed gained equals the gravity value itself.
    for (int step = 0; step < 50; ++step) {
        world.step();
    }

    // Speed is updated before position, so the drop is 9.81 * 0.0004 * 1275, about 5.003 units,
    // where the continuous formula gives 4.905. The tolerance of 0.001 tells the two apart.
    EXPECT_NEAR(world.velocity(falling).y, -9.81f, 1e-3);
    // Velocity first, then position, each step: 0.5 g t^2 plus half a step's worth.
    EXPECT_NEAR(world.bodyPosition(falling).y, -9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3);
    EXPECT_EQ(world.bodyPosition(floating), (Vector3{5, 0, 0}));

    // Both bodies must take up the new gravity in the very next step: 2 * 0.02 = 0.04 along x. The
    // earlier fall was purely along y, so it does not disturb this check.
    world.setUseGravity(floating, true);
    world.setGravity({2, 0, 0});
    world.step();
    EXPECT_NEAR(world.velocity(floating).x, 2 * 0.02f, 1e-6);
    EXPECT_NEAR(world.velocity(falling).x, 2 * 0.02f, 1e-6);
}

TEST(PhysicsDynamics, MassChangeKeepsGravityAnAcceleration) {
    PhysicsWorld world;
    BodyId body = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.5f)});
    // The mass changes after the body exists. A gravity force still worked out from the earlier
    // mass would give a different speed after one step.
    world.setMassKg(body, 40);
    world.step();
    EXPECT_NEAR(world.velocity(body).y, -9.81f * 0.02f, 1e-5);
}

struct ForceCase {
    const char* name;
    Vector3 point;
    Vector3 expectedTurnSign;
};

class PhysicsForceAtPosition : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForceAtPosition, PushesForOneStepAndTurnsWhenOffCentre) {
    PhysicsWorld world;
    // With gravity off, the added force is the only thing that can change the velocity.
    world.setGravity({});
    BodyId body = addBody(world, BodyKind::Dynamic, {}, {boxShape(1, {1, 1, 1})}, 2);

    world.addForceAtPosition(body, {0, 0, 10}, GetParam().point);
    world.step();
    // Impulse = force * step, velocity change = impulse / mass.
    EXPECT_NEAR(world.velocity(body).z, 10 * 0.02f / 2, 1e-6);
    Vector3 turn = world.angularVelocity(body);
    Vector3 sign = GetParam().expectedTurnSign;
    // The turn is reduced to -1, 0 or 1, so a case states only its direction, not its size. The
    // sign bit is tested first, which means that a negative zero counts as -1.
    EXPECT_EQ(std::signbit(turn.y) ? -1.0f : (turn.y > 0 ? 1.0f : 0.0f), sign.y);
    EXPECT_FLOAT_EQ(turn.x, 0);
    EXPECT_FLOAT_EQ(turn.z, 0);

    Vector3 before = world.velocity(body);
    world.step();
    EXPECT_EQ(world.velocity(body), before) << "the force lasts one step only";
}

INSTANTIATE_TEST_SUITE_P(Points, PhysicsForceAtPosition,
                         ::testing::Values(ForceCase{"AtCentre", {0, 0, 0}, {0, 0, 0}},
                                           // r x F = (1, 0, 0) x (0, 0, 10) = (0, -10, 0).
                                           ForceCase{"RightOfCentre", {1, 0, 0}, {0, -1, 0}},
                                           ForceCase{"LeftOfCentre", {-1, 0, 0}, {0, 1, 0}}),
                         CaseName());

TEST(PhysicsDynamics, VelocityChangeIgnoresMass) {
    PhysicsWorld world;
    world.setGravity({});
    BodyId light = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.5f)}, 1);
    BodyId heavy = addBody(world, BodyKind::Dynamic, {0, 5, 0}, {sphereShape(2, 0.5f)}, 500);
    // Velocity is read back before any step, so the change has to apply at once: 1 + 2 = 3 along
    // x. Treated as an impulse, the same call would give the 500 kg body only 2 / 500.
    for (BodyId body : {light, heavy}) {
        world.setDrag(body, 0);
        world.setVelocity(body, {1, 0, 0});
        world.addVelocityChange(body, {2, 0, -1});
        EXPECT_EQ(world.velocity(body), (Vector3{3, 0, -1}));
    }
    world.step();
    EXPECT_EQ(world.velocity(light), world.velocity(heavy));
}

TEST(PhysicsDynamics, DragScalesVelocityEachStepAsDocumented) {
    // Starting at 4, one step leaves 4 with no drag, about 3.922 with drag 1 and about 3.333 with
    // drag 10.
    for (float drag : {0.0f, 1.0f, 10.0f}) {
        PhysicsWorld world;
        world.setGravity({});
        BodyId body = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.5f)});
        world.setDrag(body, drag);
        world.setVelocity(body, {4, 0, 0});
        world.step();
        EXPECT_NEAR(world.velocity(body).x, 4 / (1 + drag * 0.02f), 1e-4) << "drag " << drag;
        EXPECT_EQ(world.drag(body), drag);
    }
}

TEST(PhysicsDynamics, BuoyancyHoldsBodyNearTheWaterLevel) {
    PhysicsWorld world;
    const float waterLevel = 1;
    const float floatHeight = 2;
    const float damping = 0.3f;
    const float massKg = 3;
    BodyId body = addBody(world, BodyKind::Dynamic, {0, 4, 0}, {sphereShape(1, 0.5f)}, massKg);

    float lowest = 4;
    // The start at y = 4 gives a lift of 1 - 3 / 2 = -0.5, so no force acts until the body drops
    // below y = 3. At y = 1 and no vertical speed the lift is 1 and the force cancels the weight
    // exactly. The 750 steps give the bobbing 15 seconds to die down.
    for (int step = 0; step < 750; ++step) {
        Vector3 position = world.bodyPosition(body);
        // Lift grows with depth below the level and is damped by vertical speed; at the level it
        // balances gravity.
        float lift = 1 - (position.y - waterLevel) / floatHeight;
        if (lift > 0) {
            Vector3 force = -world.gravity() * massKg * (lift - world.velocity(body).y * damping);
            world.addForceAtPosition(body, force, position);
        }
        world.step();
        lowest = std::min(lowest, world.bodyPosition(body).y);
    }

    EXPECT_LT(lowest, waterLevel) << "it fell into the water first";
    EXPECT_NEAR(world.bodyPosition(body).y, waterLevel, 0.05f);
    EXPECT_NEAR(world.velocity(body).y, 0, 0.05f);
    EXPECT_NEAR(world.angularVelocity(body).length(), 0, 1e-6) << "pushed through its centre";
}

TEST(PhysicsDynamics, KinematicMovedByTransformReportsVelocityAndPushesDynamic) {
    PhysicsWorld world;
    world.setGravity({});
    BodyId pusher = addBody(world, BodyKind::Kinematic, {-2, 0, 0}, {boxShape(1, {1, 1, 1})});
    BodyId ball = addBody(world, BodyKind::Dynamic, {0, 0, 0}, {sphereShape(2, 0.5f)});
    // This velocity must not survive: the reported one has to come from the transforms, 0.05 units
    // per 0.02 second step, which is 2.5.
    world.setVelocity(pusher, {100, 0, 0});

    for (int step = 1; step <= 60; ++step) {
        world.setBodyTransform(pusher, {-2 + 0.05f * step, 0, 0}, {});
        world.step();
    }

    EXPECT_NEAR(world.velocity(pusher).x, 0.05f / 0.02f, 1e-3);
    EXPECT_GT(world.velocity(ball).x, 1);
    // The box reaches 0.5 from its centre and the ball has radius 0.5, so touching centres lie 1
    // apart. The bound of 0.9 leaves room for slight penetration.
    EXPECT_GT(world.bodyPosition(ball).x, world.bodyPosition(pusher).x + 0.9f);
}

TEST(PhysicsDynamics, KindChangesSwitchBetweenFollowingAndFalling) {
    PhysicsWorld world;
    BodyId body = addBody(world, BodyKind::Kinematic, {},
                          {sphereShape(1, 0.5f), asTrigger(sphereShape(2, 0.2f))});
    // Gravity is on by default here, so staying at the origin shows that a kinematic body ignores
    // it.
    world.step();
    EXPECT_EQ(world.bodyPosition(body), (Vector3{}));

    world.setBodyKind(body, BodyKind::Dynamic);
    // Half a second of falling covers about 1.28 units, well past the 0.5 checked below.
    for (int step = 0; step < 25; ++step) {
        world.step();
    }
    const Vector3 fallen = world.bodyPosition(body);
    EXPECT_LT(fallen.y, -0.5f);
    EXPECT_EQ(world.overlapSphere(fallen, 0.05f, allLayers, true), (std::vector<ShapeId>{1, 2}))
        << "the trigger falls with the body";

    world.setBodyKind(body, BodyKind::Kinematic);
    // The body was moving at nearly 5 units per second when its kind changed. One step with that
    // speed left over would shift it by about 0.1.
    Vector3 held = world.bodyPosition(body);
    world.step();
    EXPECT_EQ(world.bodyPosition(body), held);
    EXPECT_EQ(world.bodyKind(body), BodyKind::Kinematic);
}

// A small pile with a joint and contacts, for comparing two runs.
std::vector<float> runPile(std::vector<std::string>& log) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {0, -0.5f, 0}, {boxShape(100, {20, 1, 20})});
    std::vector<BodyId> bodies;
    for (int index = 0; index < 12; ++index) {
        // Columns 0.45 apart are narrower than the shapes, and layers start 0.7 apart, so bodies
        // strike and topple each other instead of stacking neatly.
        float x = static_cast<float>(index % 3) * 0.45f;
        float y = 1 + static_cast<float>(index) * 0.7f;
        bodies.push_back(
            addBody(world, BodyKind::Dynamic, {x, y, 0.1f * index},
                    {index % 2 ? sphereShape(index, 0.4f) : boxShape(index, {0.7f, 0.5f, 0.6f})}));
    }
    JointDesc joint;
    joint.bodyA = bodies[3];
    joint.bodyB = bodies[4];
    world.createJoint(joint);
    for (int step = 0; step < 300; ++step) {
        // The push acts 0.2 above the centre, so it also turns the body, and it follows the body's
        // current position at every step.
        world.addForceAtPosition(bodies[5], {1, 0, 0},
                                 world.bodyPosition(bodies[5]) + Vector3{0, 0.2f, 0});
        for (const std::string& line : stepAndDescribe(world)) {
            log.push_back(line);
        }
    }
    std::vector<float> state;
    for (BodyId body : bodies) {
        Vector3 p = world.bodyPosition(body);
        Quaternion q = world.bodyRotation(body);
        // Seven floats per body, in creation order, so equal vectors mean equal poses for all 12
        // bodies.
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return state;
}

TEST(PhysicsDynamics, SameCallsGiveTheSameResultsBitForBit) {
    std::vector<std::string> firstLog;
    std::vector<std::string> secondLog;
    std::vector<float> first = runPile(firstLog);
    std::vector<float> second = runPile(secondLog);
    // Exact equality is intended; a tolerance would hide a difference in order or rounding between
    // the runs.
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstLog, secondLog);
    // Two empty logs would also compare equal, so the pile must have produced events.
    EXPECT_FALSE(firstLog.empty());
}

}  // namespace
}  // namespace wakeline
