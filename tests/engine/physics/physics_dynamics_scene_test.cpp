/*
 * Checks how bodies move under forces, gravity, joints and changes made from game code, by loading
 * a JSON scene, running fixed steps of 0.02 seconds and comparing velocities and transforms with
 * values worked out by hand. A test loads its scene first, then sets velocities, forces or
 * positions, which the next step takes up, and reads the result back from the Rigidbody or the
 * Transform. Three groups run one test body over a table of cases: force modes, kinds of joint,
 * and ways to take a floor away. Many scenes switch gravity off so that only the push under test
 * changes the velocity.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/reflect/instantiate.h"
#include "tests/engine/physics/physics_scene_fixture.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline::testing {
namespace {

using PhysicsSceneDynamics = PhysicsSceneFixture;

constexpr const char* floatingCrate = R"([
    {"name": "Crate", "components": [
        {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": false}},
        {"type": "BoxCollider"}]}
])";

TEST_F(PhysicsSceneDynamics, ForceOffTheCentreTurnsTheBodyAndItsTransform) {
    loadPhysicsScene(floatingCrate);
    Rigidbody& crate = component<Rigidbody>("Crate");
    // Pushed forward on its right side: it turns to the left (about -y).
    crate.addForceAtPosition({0, 0, 10}, {1, 0, 0});
    step();
    // 10 x 0.02 / 2 gives 0.1 units a second. The lever (1, 0, 0) crossed with the force (0, 0,
    // 10) gives a torque of (0, -10, 0), hence a turn about -y and none about x.
    EXPECT_NEAR(crate.velocity().z, 10 * 0.02f / 2, 1e-6);
    EXPECT_LT(crate.angularVelocity().y, 0);
    EXPECT_FLOAT_EQ(crate.angularVelocity().x, 0);

    const Vector3 spin = crate.angularVelocity();
    step(10);
    EXPECT_LT(object("Crate").transform().forward().x, -0.01f) << "the transform turned along";
    // Ten steps ran since the push. A force that stayed on would have gone on speeding up the turn
    // in each of them.
    EXPECT_NEAR((crate.angularVelocity() - spin).length(), 0, 0.05f) << "the force lasted a step";

    crate.addForce({0, 0, 10});
    step();
    EXPECT_NEAR((crate.angularVelocity() - spin).length(), 0, 0.05f) << "through the centre";
}

struct ModeCase {
    const char* name;
    ForceMode mode;
    // Velocity change of a body of mass m after one step for a push of (2, 0, -1).
    float scaleForMass1;
    // The two masses tell the modes apart: at mass 1 an impulse looks the same as a velocity
    // change, and a force the same as an acceleration. At mass 500 they differ by that factor.
    float scaleForMass500;
};

class PhysicsSceneForceModes : public PhysicsSceneFixture,
                               public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PhysicsSceneForceModes, ScaleByMassAndStepAsNamed) {
    loadPhysicsScene(R"([
        {"name": "Light", "components": [
            {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false}},
            {"type": "SphereCollider"}]},
        {"name": "Heavy", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "fields": {"mass": 500, "useGravity": false}},
            {"type": "SphereCollider"}]}
    ])");
    const Vector3 push{2, 0, -1};
    component<Rigidbody>("Light").addForce(push, GetParam().mode);
    component<Rigidbody>("Heavy").addForce(push, GetParam().mode);
    step();
    EXPECT_EQ(component<Rigidbody>("Light").velocity(), push * GetParam().scaleForMass1);
    // The smallest result is for Force: (2, 0, -1) x 0.02 / 500 is (0.00008, 0, -0.00004). The
    // tolerance is far below that, so a push that did nothing would still fail.
    EXPECT_NEAR(
        (component<Rigidbody>("Heavy").velocity() - push * GetParam().scaleForMass500).length(), 0,
        1e-6);
}

// The scale is a product of two choices: modes that act over the step carry the factor 0.02, and
// modes that depend on mass are divided by it.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhysicsSceneForceModes,
    ::testing::Values(ModeCase{"VelocityChange", ForceMode::velocityChange, 1, 1},
                      ModeCase{"Impulse", ForceMode::impulse, 1, 1 / 500.0f},
                      ModeCase{"Force", ForceMode::force, 0.02f, 0.02f / 500},
                      ModeCase{"Acceleration", ForceMode::acceleration, 0.02f, 0.02f}),
    CaseName());

// Lift in proportion to depth below the water, damped by the vertical speed, less a constant
// pull: the floating rule of the game's buoyant objects, applied at the object's position.
class Buoy : public Behaviour {
  public:
    float waterLevel = 0;
    // Height over which the lift fades out above the water; it also sets how fast lift grows with
    // depth. It is a divisor, so it must not be zero.
    float floatThreshold = 2;
    // Scales the vertical speed in the damping term: falling at 4 units a second adds 4 x 0.125 =
    // 0.5 to the lift factor, and rising at that speed takes 0.5 off.
    float waterDensity = 0.125f;
    // Multiplied by the mass when applied, so it acts as an acceleration that is the same for
    // light and heavy bodies.
    float downForce = 4;

    void physicsStep() override {
        // Dereferenced without a check: the object must carry a Rigidbody.
        Rigidbody& body = *gameObject().getComponent<Rigidbody>();
        const Vector3 position = transform().position();
        // At the water level the factor is 1 and the lift just carries the weight; one threshold
        // deeper it is 2. The barrel starts at y 3, where 1 - 3 / 2 is -0.5.
        const float forceFactor = 1 - (position.y - waterLevel) / floatThreshold;
        // Too high above the water for any lift. The constant downward pull is left out here as
        // well, so the body falls under gravity alone.
        if (forceFactor <= 0) {
            return;
        }
        const float mass = body.mass();
        const Vector3 force =
            -physics().gravity() * mass * (forceFactor - body.velocity().y * waterDensity) +
            Vector3{0, -downForce * mass, 0};
        body.addForceAtPosition(force, position);
    }
};

TEST_F(PhysicsSceneDynamics, BuoyancyForceHoldsTheBodyAtItsFloatingLevel) {
    loadPhysicsScene(R"([
        {"name": "Barrel", "position": [0, 3, 0], "components": [
            {"type": "Rigidbody", "fields": {"mass": 3}}, {"type": "SphereCollider"}]}
    ])");
    object("Barrel").addComponent<Buoy>();
    Rigidbody& barrel = component<Rigidbody>("Barrel");
    float lowest = 3;
    // 750 steps are 15 seconds, time for the bobbing to die down. The lowest point is taken at
    // each step because the plunge is over long before the end.
    for (int frame = 0; frame < 750; ++frame) {
        step();
        lowest = std::min(lowest, object("Barrel").transform().position().y);
    }
    // Lift balances gravity and the pull where 9.81 x factor = 9.81 + 4.
    const float level = 0 - (4 / 9.81f) * 2;
    // The level works out at about -0.815, so the barrel must have been below about -0.915 at some
    // time. A body that only crept down to its level would not pass.
    EXPECT_LT(lowest, level - 0.1f) << "it plunged below the level first";
    EXPECT_NEAR(object("Barrel").transform().position().y, level, 0.01f);
    EXPECT_NEAR(barrel.velocity().y, 0, 0.01f);
    EXPECT_NEAR(barrel.angularVelocity().length(), 0, 1e-6) << "pushed through its centre";
}

TEST_F(PhysicsSceneDynamics, TransformSetByABehaviourMovesTheBodyKeepingItsVelocity) {
    loadPhysicsScene(R"([
        {"name": "Ball", "position": [0, 10, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider"}]}
    ])");
    step(10);
    const float speed = component<Rigidbody>("Ball").velocity().y;
    ASSERT_LT(speed, -1);
    object("Ball").transform().setPosition({5, 20, 0});
    step();
    EXPECT_NEAR(object("Ball").transform().position().x, 5, 1e-5);
    // Ten steps of gravity give a speed of about -1.96. The step after the move adds gravity first
    // and then moves by the new speed: -2.158 x 0.02, so y is about 19.957. A velocity reset by
    // the move would give a smaller drop.
    EXPECT_NEAR(object("Ball").transform().position().y, 20 + (speed - 9.81f * 0.02f) * 0.02f,
                1e-4);
}

TEST_F(PhysicsSceneDynamics, RestingBodyStillFeelsAKinematicPusherMovedByItsTransform) {
    loadPhysicsScene(R"([
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "Ball", "position": [0, 0.5, 0], "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactLog"}]},
        {"name": "Pusher", "position": [-3, 0.5, 0], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}]}
    ])");
    EXPECT_THAT(step(250), ::testing::ElementsAre("Ball: begin Ground"))
        << "long enough for a body to fall asleep";
    for (int frame = 1; frame <= 60; ++frame) {
        // The pusher goes from x -3 to 0 in 60 steps. Its front face is half a unit ahead, so it
        // reaches the ball's left side at -0.5 around frame 40 and pushes for the rest.
        object("Pusher").transform().setPosition({-3 + 0.05f * frame, 0.5f, 0});
        step();
    }
    // The velocity is not set by the test; it follows from the transform's movement, 0.05 / 0.02 =
    // 2.5 units a second.
    EXPECT_NEAR(component<Rigidbody>("Pusher").velocity().x, 0.05f / 0.02f, 1e-3);
    EXPECT_GT(object("Ball").transform().position().x, 0.5f);
}

TEST_F(PhysicsSceneDynamics, KinematicSwitchStopsAndRestartsTheSimulation) {
    loadPhysicsScene(R"([
        {"name": "Ball", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}
    ])");
    Rigidbody& ball = component<Rigidbody>("Ball");
    step(5);
    ball.setIsKinematic(true);
    const Vector3 held = object("Ball").transform().position();
    step(5);
    // Exact equality is meant: neither gravity nor the speed gained in the first five steps may
    // move the body while it is kinematic.
    EXPECT_EQ(object("Ball").transform().position(), held);
    ball.setIsKinematic(false);
    step();
    EXPECT_LT(object("Ball").transform().position().y, held.y);
}

TEST_F(PhysicsSceneDynamics, ValuesSetWhileInactiveAreUsedWhenTheBodyTakesPart) {
    loadPhysicsScene(R"([
        {"name": "Ball", "active": false, "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]}
    ])");
    Rigidbody& ball = component<Rigidbody>("Ball");
    // The object is inactive, so these values have to be kept until it is switched on. Afterwards
    // 50 steps are one second, and a speed of 1 carries the ball one unit.
    ball.setVelocity({1, 0, 0});
    ball.setMass(4);
    object("Ball").setActive(true);
    step(50);
    EXPECT_NEAR(object("Ball").transform().position().x, 1, 1e-4);
    EXPECT_EQ(ball.mass(), 4);
}

TEST_F(PhysicsSceneDynamics, JointAddedInCodeIsMadeAtTheNextStepFromItsSettings) {
    loadPhysicsScene(R"([
        {"name": "Arm", "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]},
        {"name": "Hand", "position": [1, 0, 0], "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider"}]}
    ])");
    auto& joint = object("Hand").addComponent<FixedJoint>();
    joint.connectedBody = &component<Rigidbody>("Arm");
    // In the hand's own space: the hand is at x 1, so the anchor is at 0.5, halfway to the arm.
    joint.anchor = {-0.5f, 0, 0};
    // The settings are filled in after addComponent(), so the joint cannot be made before the step
    // that follows them.
    EXPECT_FALSE(joint.isJoined());
    step();
    ASSERT_TRUE(joint.isJoined());

    // Pulling the arm drags the hand along (the two turning about their middle), one unit apart.
    component<Rigidbody>("Arm").setVelocity({0, 2, 0});
    step(25);
    const Vector3 apart =
        object("Hand").transform().position() - object("Arm").transform().position();
    EXPECT_NEAR(apart.length(), 1, 0.02f);
    EXPECT_GT(object("Hand").transform().position().y, 0.1f);

    // Without its connected body the joint holds nothing: the hand keeps the speed it had.
    engine.runtime.destroy(object("Arm"));
    // The joint lets go of the destroyed body here. The speed is read only after this step, so
    // that the ten steps below start from an unjoined hand.
    step();
    EXPECT_FALSE(joint.isJoined());
    const Vector3 speed = component<Rigidbody>("Hand").velocity();
    step(10);
    // With neither gravity nor a joint nothing acts on the hand, so its velocity must stay exactly
    // the same.
    EXPECT_EQ(component<Rigidbody>("Hand").velocity(), speed);
    EXPECT_FALSE(joint.isJoined());
}

TEST_F(PhysicsSceneDynamics, RagdollTemplateCopyIsThrownAndHoldsTogether) {
    // The "ref" values name the ids of bodies inside the template, so each joint in an
    // instantiated copy needs its connected body resolved. The head's own body has no id, as no
    // joint refers to it.
    write("templates/ragdoll.json", R"({"object": {"name": "Ragdoll", "children": [
        {"name": "Hips", "components": [
            {"type": "Rigidbody", "id": "hips", "fields": {"mass": 3}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.15, "height": 0.6}}],
         "children": [
            {"name": "Spine", "position": [0, 0.6, 0], "components": [
                {"type": "Rigidbody", "id": "spine", "fields": {"mass": 3}},
                {"type": "CapsuleCollider", "fields": {"radius": 0.15, "height": 0.6}},
                {"type": "CharacterJoint", "fields": {
                    "connectedBody": {"ref": "hips"}, "anchor": [0, -0.3, 0], "axis": [0, 1, 0]}}],
             "children": [
                {"name": "Head", "position": [0, 0.5, 0], "components": [
                    {"type": "Rigidbody", "fields": {"mass": 1}},
                    {"type": "SphereCollider", "fields": {"radius": 0.15}},
                    {"type": "HingeJoint", "fields": {
                        "connectedBody": {"ref": "spine"}, "anchor": [0, -0.2, 0]}}]}]}]}]}})");
    loadPhysicsScene(R"([{"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]}])");
    GameObject& copy = instantiate(engine.loader.loadTemplate("templates/ragdoll.json"),
                                   Vector3{0, 1, 0}, Quaternion::identity());
    // Thrown the way a rider falls off: every part gets the same speed, whatever its mass.
    const std::vector<Rigidbody*> parts = copy.getComponentsInChildren<Rigidbody>();
    ASSERT_EQ(parts.size(), 3u);
    for (Rigidbody* part : parts) {
        part->addForce(Vector3{7.5f, 0, 0}, ForceMode::velocityChange);
        part->addForce(Vector3{0, 2.5f, 0}, ForceMode::velocityChange);
        // Velocity changes show at once, before any step, and add up. The masses are 3, 3 and 1,
        // yet the speeds are equal, so the joints are not strained at the start.
        EXPECT_EQ(part->velocity(), (Vector3{7.5f, 2.5f, 0}));
    }
    const Vector3 start = copy.transform().find("Hips/Spine")->position();
    step(100);
    for (Joint* joint : copy.getComponentsInChildren<Joint>()) {
        EXPECT_TRUE(joint->isJoined());
        EXPECT_NE(joint->connectedBody.get(), nullptr) << "points into the copy";
    }
    const Transform& hips = *copy.transform().find("Hips");
    const Transform& spine = *copy.transform().find("Hips/Spine");
    const Transform& head = *copy.transform().find("Hips/Spine/Head");
    EXPECT_GT(spine.position().x, start.x + 3) << "thrown along";
    // Both points are the same joint seen from its two sides: the spine sits 0.6 above the hips
    // and its anchor 0.3 below its own centre, which is 0.3 above the hips' centre.
    EXPECT_NEAR((hips.transformPoint({0, 0.3f, 0}) - spine.transformPoint({0, -0.3f, 0})).length(),
                0, 0.02f);
    // Likewise for the neck: the head is 0.5 above the spine with its anchor at -0.2, so the joint
    // is 0.3 above the spine's centre.
    EXPECT_NEAR((spine.transformPoint({0, 0.3f, 0}) - head.transformPoint({0, -0.2f, 0})).length(),
                0, 0.02f);
    EXPECT_LT(hips.position().y, 0.3f) << "lying on the ground";
}

struct JointCase {
    const char* name;
    // Component type name as the scene JSON spells it; it is pasted into the scene text.
    const char* joint;
};

class PhysicsSceneJointChain : public PhysicsSceneFixture,
                               public ::testing::WithParamInterface<JointCase> {};

TEST_P(PhysicsSceneJointChain, FallsOntoTheGroundAndStaysJoined) {
    // Links one unit long along x, each joined at its left end to the one before.
    std::string objects = R"([{"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]})";
    for (int index = 0; index < 4; ++index) {
        const std::string number = std::to_string(index);
        // Links stand at x 0 to 3 and y 2 to 2.3, each 0.1 higher than the one before. The boxes
        // are 0.9 long at a spacing of 1, so neighbours start 0.1 apart and do not overlap.
        objects += R"(, {"name": "Link)" + number + R"(", "position": [)" + number + ", " +
                   std::to_string(2 + 0.1 * index) + R"(, 0], "components": [
            {"type": "Rigidbody", "id": "link)" +
                   number + R"("},
            {"type": "BoxCollider", "fields": {"size": [0.9, 0.2, 0.2]}})";
        // The first link has nothing before it to hold on to. Each later one refers to the id of
        // its predecessor, so link 2 is joined to link1.
        if (index > 0) {
            objects += R"(, {"type": ")" + std::string(GetParam().joint) +
                       R"(", "fields": {"connectedBody": {"ref": "link)" +
                       std::to_string(index - 1) + R"("}, "anchor": [-0.5, 0, 0]}})";
        }
        objects += "]}";
    }
    objects += "]";
    loadPhysicsScene(objects);

    float worstGap = 0;
    for (int frame = 0; frame < 150; ++frame) {
        step();
        // The frame test in the loop condition limits this check to the first step, when the
        // joints are made.
        for (int index = 1; index < 4 && frame == 0; ++index) {
            EXPECT_TRUE(component<Joint>("Link" + std::to_string(index)).isJoined());
        }
        for (int index = 1; index < 4; ++index) {
            const Transform& link = object("Link" + std::to_string(index)).transform();
            const Transform& before = object("Link" + std::to_string(index - 1)).transform();
            // The joint holds the link's left end to where it sat on the link before.
            const float gap =
                (link.transformPoint({-0.5f, 0, 0}) - before.transformPoint({0.5f, 0.1f, 0}))
                    .length();
            // The anchor is half a unit left of a link that sits one unit further and 0.1 higher,
            // which is (0.5, 0.1) on the link before. The largest gap of all 150 steps is kept, so
            // a joint that gives way on impact and recovers is still noticed.
            worstGap = std::max(worstGap, gap);
        }
    }
    EXPECT_LT(worstGap, 0.05f);
    for (int index = 0; index < 4; ++index) {
        // The ground's top is at y 0 and the links are 0.2 thick, so one lying flat has its centre
        // near 0.1.
        EXPECT_LT(object("Link" + std::to_string(index)).transform().position().y, 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsSceneJointChain,
                         ::testing::Values(JointCase{"Character", "CharacterJoint"},
                                           JointCase{"Hinge", "HingeJoint"},
                                           JointCase{"Fixed", "FixedJoint"}),
                         CaseName());

struct FloorChange {
    const char* name;
    std::function<void(GameObject& floor)> change;
};

class PhysicsSceneSleepingCrate : public PhysicsSceneFixture,
                                  public ::testing::WithParamInterface<FloorChange> {};

// A crate asleep on a static floor falls once the floor is moved, switched off or destroyed.
TEST_P(PhysicsSceneSleepingCrate, FallsWhenTheFloorUnderItChanges) {
    loadPhysicsScene(R"([
        {"name": "Floor", "position": [0, -0.5, 0], "scale": [10, 1, 10], "components": [
            {"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "Rigidbody"}, {"type": "BoxCollider"}]}
    ])");
    step(250);
    // The test is only worth something if the crate is asleep: a crate still awake would fall
    // without having to be woken by the floor's change.
    ASSERT_TRUE(component<Rigidbody>("Crate").isSleeping());
    const float restY = object("Crate").transform().position().y;

    GetParam().change(object("Floor"));
    step(30);
    // 30 steps are 0.6 seconds, a free fall of nearly 1.8 units, so half a unit leaves ample room.
    EXPECT_LT(object("Crate").transform().position().y, restY - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsSceneSleepingCrate,
    ::testing::Values(FloorChange{"Moved",
                                  [](GameObject& floor) {
                                      // The floor's top ends up at -8.5, far below what the crate
                                      // can reach in the steps that follow.
                                      floor.transform().setPosition({0, -9, 0});
                                  }},
                      FloorChange{"Deactivated", [](GameObject& floor) { floor.setActive(false); }},
                      FloorChange{"ColliderDisabled",
                                  [](GameObject& floor) {
                                      floor.getComponent<BoxCollider>()->setEnabled(false);
                                  }},
                      FloorChange{
                          "Destroyed",
                          [](GameObject& floor) { floor.scene().runtime().destroy(floor); }}),
    CaseName());

}  // namespace
}  // namespace wakeline::testing
