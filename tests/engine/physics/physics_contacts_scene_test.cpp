/*
 * Loads small JSON scenes, moves or alters objects between fixed physics steps, and checks which
 * begins and ends the objects on either side hear of, and in what order. ContactLog components add
 * a line for each event to a list shared through the fixture; step() runs physics and hands back
 * the lines, while taken() collects what was logged outside a step. A scene has to be loaded
 * before object(), component() or step() is used. Changes to a transform, a radius or a layer show
 * in the contacts only after a further step, so the tests alternate a change with a step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_scene_fixture.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A static rock on the obstacle layer, and a kinematic rider beside it, both logging.
constexpr const char* rockAndRider = R"([
    {"name": "Rock", "layer": 9, "components": [
        {"type": "BoxCollider"}, {"type": "ContactLog"}]},
    {"name": "Rider", "position": [-3, 0, 0], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "ContactLog"}]}
])";

using PhysicsSceneContacts = PhysicsSceneFixture;

// The rock spans x from -0.5 to 0.5 and the rider's radius is 0.5, so they touch while the rider's
// x is roughly between -1 and 1. Each pass crosses that span once, and the steps spent inside it
// must add no lines, which leaves four lines a pass and eight in all.
TEST_F(PhysicsSceneContacts, KinematicRiderMovedThroughStaticRockBeginsStaysEndsAndBeginsAgain) {
    loadPhysicsScene(rockAndRider);
    Transform& rider = object("Rider").transform();
    std::vector<std::string> all;
    auto sweep = [&](float fromX, float toX) {
        const float stepX = fromX < toX ? 0.25f : -0.25f;
        // Quarter steps are exact in binary floating point, so x lands on toX itself and the last
        // position is included. That is also why the rider's position can be compared exactly with
        // -3 at the end.
        for (float x = fromX; fromX < toX ? x <= toX : x >= toX; x += stepX) {
            rider.setPosition({x, 0, 0});
            for (const std::string& line : step()) {
                all.push_back(line);
            }
        }
    };
    sweep(-3, 3);
    sweep(3, -3);

    // The rock joined first, so its side hears of each change first.
    EXPECT_THAT(all, ElementsAre("Rock: begin Rider", "Rider: begin Rock", "Rock: end Rider",
                                 "Rider: end Rock", "Rock: begin Rider", "Rider: begin Rock",
                                 "Rock: end Rider", "Rider: end Rock"));
    EXPECT_EQ(rider.position(), (Vector3{-3, 0, 0})) << "a kinematic body is never pushed back";
}

TEST_F(PhysicsSceneContacts, BeginTellsEachSideWhatItTouchedAndWhere) {
    loadPhysicsScene(rockAndRider);
    object("Rider").transform().setPosition({0.9f, 0, 0});
    // Two lines mean that both sides heard a begin, so both lastBegin records read below are
    // filled in.
    ASSERT_EQ(step().size(), 2u);

    const Collision& seenByRider = component<ContactLog>("Rider").lastBegin;
    EXPECT_EQ(seenByRider.thisCollider, &component<SphereCollider>("Rider"));
    EXPECT_EQ(seenByRider.collider, &component<BoxCollider>("Rock"));
    EXPECT_EQ(seenByRider.gameObject, &object("Rock"));
    EXPECT_EQ(seenByRider.rigidbody, nullptr) << "the rock has no body";
    ASSERT_FALSE(seenByRider.contacts.empty());
    // From the rock towards the rider, on the rock's face.
    EXPECT_NEAR(seenByRider.contacts[0].normal.x, 1, 1e-3);
    // The rider's left edge is at 0.9 - 0.5 = 0.4 and the rock's face is at 0.5, so a point on
    // either surface or between them is within the tolerance.
    EXPECT_NEAR(seenByRider.contacts[0].position.x, 0.45f, 0.06f);

    // The same contact seen from the other side: the other body is now the rider's, and the normal
    // and the relative velocity change sign.
    const Collision& seenByRock = component<ContactLog>("Rock").lastBegin;
    EXPECT_EQ(seenByRock.rigidbody, &component<Rigidbody>("Rider"));
    ASSERT_FALSE(seenByRock.contacts.empty());
    EXPECT_NEAR(seenByRock.contacts[0].normal.x, -1, 1e-3);
    // The rider jumped 3.9 units in one step.
    EXPECT_NEAR(seenByRock.relativeVelocity.x, 3.9f / 0.02f, 0.5f);
    // 3.9 / 0.02 is 195 units a second: the rock sees the rider come at +195, and the rider sees
    // the rock come at -195.
    EXPECT_NEAR(seenByRider.relativeVelocity.x, -3.9f / 0.02f, 0.5f);
}

TEST_F(PhysicsSceneContacts, BodyFallsThroughStaticTriggerWithOneBeginAndOneEnd) {
    loadPhysicsScene(R"([
        {"name": "Gate", "position": [0, -2, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [4, 1, 4], "isTrigger": true}},
            {"type": "ContactLog"}]},
        {"name": "Ball", "components": [
            {"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"radius": 0.25}},
            {"type": "ContactLog"}]}
    ])");
    // The gate spans y from -2.5 to -1.5, so a ball of radius 0.25 touches it from about -1.25
    // down to -2.75. It falls some 0.1 to 0.15 a step there, too little to jump the gate, and 75
    // steps (1.5 seconds) carry it well past.
    std::vector<std::string> log = step(75);
    EXPECT_THAT(log, ElementsAre("Gate: trigger begin Ball", "Ball: trigger begin Gate",
                                 "Gate: trigger end Ball", "Ball: trigger end Gate"));
    EXPECT_NEAR(component<Rigidbody>("Ball").velocity().y, -9.81f * 75 * 0.02f, 1e-3)
        << "a trigger does not hold anything up";
    EXPECT_LT(object("Ball").transform().position().y, -3) << "the transform follows the body";
}

// A kinematic rider whose hit zones are child objects: a head above a board.
constexpr const char* riderWithHitZones = R"([
    {"name": "Rock", "position": [3, 1, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "ContactLog"}]},
    {"name": "Rider", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "ContactLog"}],
     "children": [
        {"name": "Head", "position": [0, 1, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "ContactLog"}]},
        {"name": "Board", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 0.2, 1]}}]}]}
])";

// The colliders sit on child objects while the only Rigidbody is on their parent. A contact is
// logged by the touched child and again by the body's own object, whose line adds which child was
// hit.
TEST_F(PhysicsSceneContacts, ChildCollidersOfOneBodyEachMakeTheirOwnPairNamedToTheBody) {
    loadPhysicsScene(riderWithHitZones);
    ASSERT_THAT(step(), IsEmpty());
    Rigidbody& body = component<Rigidbody>("Rider");
    EXPECT_EQ(component<SphereCollider>("Rider/Head").attachedRigidbody(), &body);
    EXPECT_EQ(component<BoxCollider>("Rider/Board").attachedRigidbody(), &body);

    // Only the head reaches the rock.
    object("Rider").transform().setPosition({2.4f, 0, 0});
    // The head's centre is 0.6 from the rock's, less than 0.25 + 0.5 = 0.75. The board's top is at
    // 0.1 and the rock's lowest point at 0.5, so the board stays clear.
    EXPECT_THAT(step(),
                ElementsAre("Rock: begin Head", "Head: begin Rock", "Rider: begin Rock at Head"));
    EXPECT_EQ(component<ContactLog>("Rock").lastBegin.rigidbody, &body);
    EXPECT_EQ(component<ContactLog>("Rider").lastBegin.thisCollider,
              &component<SphereCollider>("Rider/Head"));

    // Lowered so that the board touches as well: a second pair, the first stays.
    object("Rider").transform().setPosition({2.6f, 0.45f, 0});
    // The board's top is now at 0.45 + 0.1 = 0.55, above the rock's lowest point at 0.5, while the
    // head is still about 0.6 from the rock's centre. The board has no ContactLog, so only the
    // rock and the rider write a line.
    EXPECT_THAT(step(), ElementsAre("Rock: begin Board", "Rider: begin Rock at Board"));
    EXPECT_EQ(system().contactPairCount(), 2);
}

TEST_F(PhysicsSceneContacts, ChildColliderMovedOnItsBodyIsFollowed) {
    loadPhysicsScene(riderWithHitZones);
    object("Rider").transform().setPosition({2.4f, -2, 0});
    ASSERT_THAT(step(), IsEmpty());
    // An animation lifts the head alone up to the rock.
    object("Rider/Head").transform().setLocalPosition({0, 3, 0});
    // The body stays at y -2 and only the child's local position changed: -2 + 3 puts the head at
    // y 1, level with the rock and 0.6 away from its centre.
    EXPECT_THAT(step(),
                ElementsAre("Rock: begin Head", "Head: begin Rock", "Rider: begin Rock at Head"));
    object("Rider/Head").transform().setLocalPosition({0, 1, 0});
    EXPECT_THAT(step(), ElementsAre("Rock: end Head", "Head: end Rock", "Rider: end Rock at Head"));
}

TEST_F(PhysicsSceneContacts, ChildCollidersMovedTogetherOnTheirBodyAreAllFollowed) {
    loadPhysicsScene(riderWithHitZones);
    object("Rider").transform().setPosition({2.4f, -2, 0});
    ASSERT_THAT(step(), IsEmpty());
    // One animation frame lifts head and board together, both up to the rock (out of the
    // bounds the body had).
    object("Rider/Head").transform().setLocalPosition({0, 3, 0});
    object("Rider/Board").transform().setLocalPosition({0, 3, 0});
    // Two pairs begin in the same step, and the test does not depend on which of them is told
    // first.
    EXPECT_THAT(step(), UnorderedElementsAre("Rock: begin Head", "Head: begin Rock",
                                             "Rider: begin Rock at Head", "Rock: begin Board",
                                             "Rider: begin Rock at Board"));
    object("Rider/Head").transform().setLocalPosition({0, 1, 0});
    object("Rider/Board").transform().setLocalPosition({0, 0, 0});
    EXPECT_THAT(step(),
                UnorderedElementsAre("Rock: end Head", "Head: end Rock", "Rider: end Rock at Head",
                                     "Rock: end Board", "Rider: end Rock at Board"));
    EXPECT_EQ(system().contactPairCount(), 0);
}

struct LeaveCase {
    const char* name;
    // What leaves the world while the rider touches the rock.
    void (*leave)(GameObject& rider, GameObject& rock);
    // Lines logged from the moment of leaving to the end of three further steps, in order.
    std::vector<std::string> expected;
};

// The fixture already brings in the gtest base class, so the parameter comes through
// WithParamInterface and not through TestWithParam.
class PhysicsSceneLeaving : public PhysicsSceneFixture,
                            public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsSceneLeaving, EndsTheContactAtOnceAndOnlyOnce) {
    loadPhysicsScene(rockAndRider);
    object("Rider").transform().setPosition({0.9f, 0, 0});
    ASSERT_EQ(step().size(), 2u);
    ASSERT_EQ(system().contactPairCount(), 1);

    GetParam().leave(object("Rider"), object("Rock"));
    // Lines logged by the leaving itself and by three later steps go into one list, so a second
    // end for the same contact would break the comparison.
    std::vector<std::string> log = taken();
    for (const std::string& line : step(3)) {
        log.push_back(line);
    }
    EXPECT_EQ(log, GetParam().expected);
    EXPECT_EQ(system().contactPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsSceneLeaving,
    ::testing::Values(
        // The deactivated side hears nothing: its behaviours are inactive too.
        LeaveCase{"RiderDeactivated",
                  [](GameObject& rider, GameObject&) { rider.setActive(false); },
                  {"Rock: end Rider"}},
        LeaveCase{"RockDeactivated",
                  [](GameObject&, GameObject& rock) { rock.setActive(false); },
                  {"Rider: end Rock"}},
        LeaveCase{"RiderColliderDisabled",
                  [](GameObject& rider, GameObject&) {
                      // Only the collider goes. Both objects stay active, so unlike the
                      // deactivations above both sides hear the end.
                      rider.getComponent<SphereCollider>()->setEnabled(false);
                  },
                  {"Rock: end Rider", "Rider: end Rock"}},
        LeaveCase{"RockDestroyed",
                  [](GameObject&, GameObject& rock) { rock.scene().runtime().destroy(rock); },
                  {"Rider: end Rock"}}),
    CaseName());

TEST_F(PhysicsSceneContacts, ReactivatedColliderBeginsAgain) {
    loadPhysicsScene(rockAndRider);
    object("Rider").transform().setPosition({0.9f, 0, 0});
    step();
    object("Rider").setActive(false);
    // Takes out the end logged for the deactivation, so that it is not mixed with the begins
    // compared below.
    taken();
    object("Rider").setActive(true);
    EXPECT_THAT(step(), ElementsAre("Rock: begin Rider", "Rider: begin Rock"));
}

TEST_F(PhysicsSceneContacts, BehaviourDeactivatingFromItsHookEndsAfterTheBeginsUnderWay) {
    // Two rocks touched in the same step; the first begin makes the rider leave.
    loadPhysicsScene(R"([
        {"name": "RockA", "position": [0, 0, -0.6], "components": [
            {"type": "BoxCollider"}, {"type": "ContactLog"}]},
        {"name": "RockB", "position": [0, 0, 0.6], "components": [
            {"type": "BoxCollider"}, {"type": "ContactLog"}]},
        {"name": "Rider", "position": [0, 5, 0], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}},
            {"type": "SphereCollider", "fields": {"radius": 0.5}}]}
    ])");
    // The hook uses rider without a check, so it must be set before the first step. Deactivating
    // from inside a hook changes the contacts while their begins are still being told.
    struct Leaver : Behaviour {
        GameObject* rider = nullptr;
        void onCollisionBegin(const Collision&) override { rider->setActive(false); }
    };
    object("RockA").addComponent<Leaver>().rider = &object("Rider");
    object("Rider").transform().setPosition({0, 0, 0});
    // The rocks' near faces are at z -0.1 and 0.1, so a sphere of radius 0.5 at the origin
    // overlaps both. RockB still hears its begin although the rider has already been switched off,
    // and so each end has a begin before it.
    EXPECT_THAT(step(), ElementsAre("RockA: begin Rider", "RockB: begin Rider", "RockA: end Rider",
                                    "RockB: end Rider"));
    EXPECT_THAT(step(), IsEmpty());
}

TEST_F(PhysicsSceneContacts, SphereRadiusChangeTakesEffectOnTheNextStepWithoutRestarting) {
    loadPhysicsScene(rockAndRider);
    // The rider's centre 1.5 from the rock's face.
    object("Rider").transform().setPosition({2, 0, 0});
    SphereCollider& sphere = component<SphereCollider>("Rider");
    ASSERT_THAT(step(), IsEmpty());

    // A radius of 1.6 reaches 0.1 past the rock's face, and the 1.4 set at the end falls 0.1 short
    // of it. The rider itself does not move.
    sphere.setRadius(1.6f);
    EXPECT_THAT(taken(), IsEmpty()) << "nothing changes before the step";
    EXPECT_THAT(step(), ElementsAre("Rock: begin Rider", "Rider: begin Rock"));
    for (int frame = 0; frame < 5; ++frame) {
        // Set every frame the way a hit zone does: no restart.
        sphere.setRadius(1.6f);
        EXPECT_THAT(step(), IsEmpty());
    }
    sphere.setRadius(1.4f);
    EXPECT_THAT(step(), ElementsAre("Rock: end Rider", "Rider: end Rock"));
}

// The wall's half width is 0.5 x 4 = 2 and the ball's radius 0.5 x 2 = 1, so the surfaces meet
// when the centres are 3 apart, and moving 0.05 further ends the contact. The wall has no
// ContactLog, so only the ball writes lines.
TEST_F(PhysicsSceneContacts, ScaledObjectsScaleTheirColliders) {
    loadPhysicsScene(R"([
        {"name": "Wall", "scale": [4, 1, 1], "components": [{"type": "BoxCollider"}]},
        {"name": "Ball", "position": [1.9, 0, 0], "scale": [2, 2, 2], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}},
            {"type": "SphereCollider", "fields": {"radius": 0.5}}, {"type": "ContactLog"}]}
    ])");
    object("Ball").transform().setPosition({3.0f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("Ball: begin Wall")) << "2 + 1 > 3";
    object("Ball").transform().setPosition({3.05f, 0, 0});
    EXPECT_THAT(step(), ElementsAre("Ball: end Wall"));
}

TEST_F(PhysicsSceneContacts, LayerChangeOfAnObjectIsTakenOverOnTheNextStep) {
    loadPhysicsScene(rockAndRider);
    LayerCollisionMatrix matrix;
    // The rock is on layer 9. The rider starts on layer 0, which still collides with it, so the
    // contact ends and begins again through the rider's layer alone, without movement.
    matrix.setLayersCollide(9, 4, false);
    system().setLayerCollisionMatrix(matrix);
    object("Rider").transform().setPosition({0.9f, 0, 0});
    ASSERT_EQ(step().size(), 2u);
    object("Rider").setLayer(4);
    EXPECT_THAT(step(), ElementsAre("Rock: end Rider", "Rider: end Rock"));
    object("Rider").setLayer(0);
    EXPECT_THAT(step(), ElementsAre("Rock: begin Rider", "Rider: begin Rock"));
}

TEST_F(PhysicsSceneContacts, SceneTornDownTellsOnlyTheObjectsThatStay) {
    loadPhysicsScene(rockAndRider);
    // A persistent ball touching the rock as well.
    GameObject& ball = engine.runtime.scenes().activeScene()->createObject("Ball");
    ball.transform().setPosition({0, 0.9f, 0});
    ball.addComponent<Rigidbody>().setIsKinematic(true);
    ball.addComponent<SphereCollider>();
    ball.addComponent<ContactLog>().lines = &contactLines;
    engine.runtime.dontDestroyOnLoad(ball);
    object("Rider").transform().setPosition({0.9f, 0, 0});
    // Rock with rider and rock with ball make two pairs of two lines each. The ball and the rider
    // are about 1.27 apart, too far to touch each other.
    ASSERT_EQ(step().size(), 4u);

    write("scenes/empty.json", R"({"objects": []})");
    ASSERT_TRUE(loadScene("scenes/empty.json")) << lastError();
    EXPECT_THAT(taken(), ElementsAre("Ball: end Rock"))
        << "the rock and the rider leave together, and hear nothing of each other";
    // The ball's collider is the one left, as the ball was marked to outlive the scene it was made
    // in.
    EXPECT_EQ(system().colliderCount(), 1);
    EXPECT_THAT(step(), IsEmpty());
}

}  // namespace
}  // namespace wakeline::testing
