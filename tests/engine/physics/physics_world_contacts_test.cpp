#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace wakeline::testing;

// A unit box on the ground plane's centre, and a ground slab whose top is at y = 0.
constexpr ShapeId groundId = 100;

BodyId addGround(PhysicsWorld& world) {
    return addBody(world, BodyKind::Static, {0, -0.5f, 0}, {boxShape(groundId, {40, 1, 40})});
}

TEST(PhysicsContacts, KinematicSweptThroughStaticBeginsOnceEndsAndBeginsAgain) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {}, {boxShape(2, {1, 1, 1})});
    BodyId rider = addBody(world, BodyKind::Kinematic, {-3, 0, 0}, {sphereShape(1, 0.5f)});

    std::vector<std::string> log;
    auto sweep = [&](float fromX, float toX) {
        float stepX = fromX < toX ? 0.25f : -0.25f;
        for (float x = fromX; fromX < toX ? x <= toX : x >= toX; x += stepX) {
            world.setBodyTransform(rider, {x, 0, 0}, {});
            for (const std::string& line : stepAndDescribe(world)) {
                log.push_back(line);
            }
        }
    };
    sweep(-3, 3);
    sweep(3, -3);

    EXPECT_THAT(log, ElementsAre("begin 1-2", "end 1-2", "begin 1-2", "end 1-2"));
}

TEST(PhysicsContacts, BodyRestingOnGroundBeginsOnceWithPointsAndNormalFacingIt) {
    PhysicsWorld world;
    addGround(world);
    addBody(world, BodyKind::Dynamic, {0, 0.6f, 0}, {sphereShape(1, 0.5f)});

    world.step();
    std::vector<ContactEvent> first;
    for (int step = 0; step < 20 && first.empty(); ++step) {
        world.step();
        first = world.takeContactEvents();
    }
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, ContactEventKind::Begin);
    ASSERT_FALSE(first[0].points.empty());
    // Normal from shapeB (the ground) towards shapeA (the ball).
    EXPECT_NEAR(first[0].points[0].normal.y, 1, 1e-3);
    EXPECT_NEAR(first[0].points[0].position.y, 0, 0.02);

    EXPECT_THAT(stepAndDescribe(world, 200), IsEmpty()) << "resting contact must not repeat";
    EXPECT_EQ(world.contactPairCount(), 1);
}

// The world keeps a few hundred contacts in memory set aside up front; a crowd larger than that
// must still get every one of its contacts, from the heap.
TEST(PhysicsContacts, CrowdBeyondTheContactPoolsRestsWithEveryContactReported) {
    PhysicsWorld world;
    addGround(world);
    constexpr int side = 24;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const auto id = static_cast<ShapeId>(groundId + 1 + row * side + column);
            addBody(world, BodyKind::Dynamic,
                    {1.5f * static_cast<float>(column - side / 2), 0.6f,
                     1.5f * static_cast<float>(row - side / 2)},
                    {sphereShape(id, 0.5f)});
        }
    }

    int begun = 0;
    for (int step = 0; step < 40; ++step) {
        world.step();
        for (const ContactEvent& event : world.takeContactEvents()) {
            begun += event.kind == ContactEventKind::Begin ? 1 : 0;
        }
    }
    EXPECT_EQ(begun, side * side);
    EXPECT_EQ(world.contactPairCount(), side * side);
}

struct PairCase {
    const char* name;
    BodyKind kindA;
    bool triggerA;
    BodyKind kindB;
    bool triggerB;
    bool reported;
};

class PhysicsPairRules : public ::testing::TestWithParam<PairCase> {};

TEST_P(PhysicsPairRules, OverlappingPairIsReportedWhenEitherBodyMoves) {
    const PairCase& pair = GetParam();
    PhysicsWorld world;
    world.setGravity({});
    ShapeDesc a = boxShape(1, {1, 1, 1});
    ShapeDesc b = sphereShape(2, 0.5f);
    addBody(world, pair.kindA, {}, {pair.triggerA ? asTrigger(a) : a});
    addBody(world, pair.kindB, {0.6f, 0, 0}, {pair.triggerB ? asTrigger(b) : b});

    std::vector<std::string> expected;
    if (pair.reported) {
        expected.push_back(pair.triggerA || pair.triggerB ? "begin 1-2 trigger" : "begin 1-2");
    }
    EXPECT_EQ(stepAndDescribe(world), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsPairRules,
    ::testing::Values(
        PairCase{"KinematicStatic", BodyKind::Kinematic, false, BodyKind::Static, false, true},
        PairCase{"KinematicKinematic", BodyKind::Kinematic, false, BodyKind::Kinematic, false,
                 true},
        PairCase{"DynamicStatic", BodyKind::Dynamic, false, BodyKind::Static, false, true},
        PairCase{"StaticStatic", BodyKind::Static, false, BodyKind::Static, false, false},
        PairCase{"StaticTriggerStatic", BodyKind::Static, true, BodyKind::Static, false, false},
        PairCase{"StaticTriggerKinematic", BodyKind::Static, true, BodyKind::Kinematic, false,
                 true},
        PairCase{"DynamicTriggerStatic", BodyKind::Dynamic, true, BodyKind::Static, false, true},
        PairCase{"TriggerTrigger", BodyKind::Kinematic, true, BodyKind::Static, true, true}),
    CaseName());

TEST(PhysicsContacts, KinematicAgainstStaticIsNotPushedApart) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {}, {boxShape(2, {1, 1, 1})});
    BodyId rider = addBody(world, BodyKind::Kinematic, {0.5f, 0, 0}, {sphereShape(1, 0.5f)});
    EXPECT_THAT(stepAndDescribe(world, 10), ElementsAre("begin 1-2"));
    EXPECT_EQ(world.bodyPosition(rider), (Vector3{0.5f, 0, 0}));
}

TEST(PhysicsContacts, BodyFallsThroughTriggerUnhinderedWithBeginThenEnd) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {0, -2, 0}, {asTrigger(boxShape(2, {4, 1, 4}))});
    BodyId ball = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.25f)});

    std::vector<std::string> log = stepAndDescribe(world, 75);

    EXPECT_THAT(log, ElementsAre("begin 1-2 trigger", "end 1-2 trigger"));
    EXPECT_NEAR(world.velocity(ball).y, -9.81f * 75 * world.stepSeconds(), 1e-3);
}

TEST(PhysicsContacts, TriggerOnMovingBodyFollowsItAndStillCollidesWithItsSolidShape) {
    PhysicsWorld world;
    addGround(world);
    // A dynamic ball with a larger trigger around it: the trigger touches the ground first.
    BodyId ball = addBody(world, BodyKind::Dynamic, {0, 2, 0},
                          {sphereShape(1, 0.5f), asTrigger(sphereShape(2, 1.0f))});

    std::vector<std::string> log = stepAndDescribe(world, 100);

    EXPECT_THAT(log, ElementsAre("begin 2-100 trigger", "begin 1-100"));
    EXPECT_NEAR(world.bodyPosition(ball).y, 0.5f, 0.02f);
}

class PhysicsTwoShapes : public ::testing::TestWithParam<BodyKind> {};

TEST_P(PhysicsTwoShapes, EachShapeOfOneBodyMakesItsOwnPair) {
    PhysicsWorld world;
    addGround(world);
    BodyId body = addBody(world, GetParam(), {0, 0.45f, 0},
                          {sphereShape(10, 0.5f, {-1, 0, 0}), sphereShape(11, 0.5f, {1, 0, 0})});

    EXPECT_THAT(stepAndDescribe(world), ElementsAre("begin 10-100", "begin 11-100"));

    // Tilted so that only the left sphere stays down.
    world.setBodyTransform(body, {0, 1.36f, 0}, Quaternion::fromEuler(0, 0, 60));
    world.setVelocity(body, {});
    world.setUseGravity(body, false);
    EXPECT_THAT(stepAndDescribe(world, 2), ElementsAre("end 11-100"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsTwoShapes,
                         ::testing::Values(BodyKind::Kinematic, BodyKind::Dynamic));

// A body that is placed and has shapes moved on it in the same step (a rider whose hit zones
// are animated): handed over in one call or in two, the world goes the same way.
class PhysicsBodyAndShapeMoves : public ::testing::TestWithParam<BodyKind> {};

TEST_P(PhysicsBodyAndShapeMoves, InOneCallAsPlacedThenShapesMoved) {
    struct Side {
        PhysicsWorld world;
        BodyId body;
        std::vector<std::string> log;
    };
    Side sides[2];
    for (Side& side : sides) {
        addGround(side.world);
        addBody(side.world, BodyKind::Kinematic, {1.5f, 0.6f, 0}, {sphereShape(50, 0.4f)});
        side.body =
            addBody(side.world, GetParam(), {0, 0.6f, 0},
                    {sphereShape(1, 0.3f, {-0.5f, 0, 0}), sphereShape(2, 0.3f, {0.5f, 0, 0}),
                     asTrigger(sphereShape(3, 0.2f, {0, 0.5f, 0}))});
    }
    Side& twoCalls = sides[0];
    Side& oneCall = sides[1];
    for (int step = 0; step < 60; ++step) {
        const auto at = static_cast<float>(step);
        const BodyPose pose{{0.02f * at, 0.6f + 0.1f * std::sin(0.3f * at), 0},
                            Quaternion::fromEuler(0, 3 * at, 0)};
        const std::vector<ShapePose> shapes{
            {2, {0.5f + 0.4f * std::sin(0.2f * at), 0, 0}, Quaternion::fromEuler(0, 0, 5 * at)},
            {3, {0, 0.5f + 0.3f * std::cos(0.2f * at), 0}, {}}};
        twoCalls.world.setBodyTransform(twoCalls.body, pose.position, pose.rotation);
        twoCalls.world.setShapeLocalPoses(shapes);
        oneCall.world.moveBody(oneCall.body, &pose, shapes);
        for (Side& side : sides) {
            for (std::string& line : stepAndDescribe(side.world)) {
                side.log.push_back(std::to_string(step) + ": " + line);
            }
        }
        ASSERT_EQ(oneCall.world.bodyPosition(oneCall.body),
                  twoCalls.world.bodyPosition(twoCalls.body))
            << "step " << step;
        ASSERT_EQ(oneCall.world.bodyRotation(oneCall.body),
                  twoCalls.world.bodyRotation(twoCalls.body))
            << "step " << step;
    }
    EXPECT_EQ(oneCall.log, twoCalls.log);
    EXPECT_THAT(oneCall.log, ::testing::Contains(::testing::HasSubstr("-50")));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsBodyAndShapeMoves,
                         ::testing::Values(BodyKind::Kinematic, BodyKind::Dynamic,
                                           BodyKind::Static));

TEST(PhysicsContacts, EventsOfOneStepAreSortedByShapePair) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {}, {boxShape(5, {10, 1, 1})});
    // Created in an order unlike their ids.
    for (ShapeId id : {9, 3, 7, 1}) {
        addBody(world, BodyKind::Kinematic, {static_cast<float>(id) - 5, 0.9f, 0},
                {sphereShape(id, 0.5f)});
    }
    EXPECT_THAT(stepAndDescribe(world),
                ElementsAre("begin 1-5", "begin 3-5", "begin 5-7", "begin 5-9"));
}

TEST(PhysicsContacts, RemovingBodyOrShapeEndsItsContactsAtOnce) {
    PhysicsWorld world;
    addGround(world);
    BodyId pair = addBody(world, BodyKind::Kinematic, {0, 0.4f, 0},
                          {sphereShape(3, 0.5f, {1, 0, 0}), sphereShape(2, 0.5f, {-1, 0, 0})});
    addBody(world, BodyKind::Kinematic, {5, 0.4f, 0}, {sphereShape(1, 0.5f)});
    ASSERT_THAT(stepAndDescribe(world), ElementsAre("begin 1-100", "begin 2-100", "begin 3-100"));

    world.removeShape(1);
    EXPECT_THAT(describe(world.takeContactEvents()), ElementsAre("end 1-100"));
    world.destroyBody(pair);
    EXPECT_THAT(describe(world.takeContactEvents()), ElementsAre("end 2-100", "end 3-100"));

    EXPECT_THAT(stepAndDescribe(world, 3), IsEmpty());
    EXPECT_EQ(world.contactPairCount(), 0);
    EXPECT_FALSE(world.hasBody(pair));
    EXPECT_FALSE(world.hasShape(2));
}

TEST(PhysicsContacts, ReshapingBodyKeepsContactsThatStillTouch) {
    PhysicsWorld world;
    addGround(world);
    BodyId body = addBody(world, BodyKind::Kinematic, {0, 0.4f, 0}, {sphereShape(1, 0.5f)});
    ASSERT_THAT(stepAndDescribe(world), ElementsAre("begin 1-100"));

    world.addShape(body, sphereShape(2, 0.5f, {0, 3, 0}));
    world.setBodyKind(body, BodyKind::Dynamic);
    world.setBodyKind(body, BodyKind::Kinematic);

    EXPECT_THAT(stepAndDescribe(world, 3), IsEmpty());
}

TEST(PhysicsContacts, LayersThatDoNotCollideNeitherTouchNorReport) {
    PhysicsWorld world;
    LayerCollisionMatrix matrix;
    matrix.setLayersCollide(1, 2, false);
    world.setLayerCollisionMatrix(matrix);
    addBody(world, BodyKind::Static, {0, -0.5f, 0}, {onLayer(boxShape(100, {40, 1, 40}), 2)});
    // One body whose two shapes sit on different layers: only the layer-0 one meets the ground.
    BodyId body = addBody(world, BodyKind::Dynamic, {0, 0.6f, 0},
                          {onLayer(sphereShape(1, 0.5f, {-1, 0, 0}), 1),
                           onLayer(sphereShape(2, 0.5f, {1, 0, 0}), 0)});
    BodyId ghost =
        addBody(world, BodyKind::Dynamic, {5, 0.6f, 0}, {onLayer(sphereShape(3, 0.5f), 1)});

    EXPECT_THAT(stepAndDescribe(world, 50), ElementsAre("begin 2-100"));
    EXPECT_LT(world.bodyPosition(ghost).y, -1) << "fell through the ground";
    EXPECT_GT(world.bodyPosition(body).y, -1) << "held up by its layer-0 shape";
}

TEST(PhysicsContacts, MatrixChangeEndsPairsAlreadyTouchingOnTheNextStep) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {}, {onLayer(boxShape(2, {1, 1, 1}), 4)});
    addBody(world, BodyKind::Kinematic, {0.6f, 0, 0}, {onLayer(sphereShape(1, 0.5f), 5)});
    ASSERT_THAT(stepAndDescribe(world), ElementsAre("begin 1-2"));

    LayerCollisionMatrix matrix;
    matrix.setLayersCollide(5, 4, false);
    world.setLayerCollisionMatrix(matrix);
    EXPECT_THAT(stepAndDescribe(world), ElementsAre("end 1-2"));

    world.setLayerCollisionMatrix(LayerCollisionMatrix{});
    EXPECT_THAT(stepAndDescribe(world), ElementsAre("begin 1-2"));
    world.setShapeLayer(1, 31);
    EXPECT_THAT(stepAndDescribe(world), IsEmpty()) << "layer 31 collides with everything";
}

class PhysicsRadiusChange : public ::testing::TestWithParam<Vector3> {};

TEST_P(PhysicsRadiusChange, TakesEffectOnTheNextStep) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {}, {boxShape(2, {1, 1, 1})});
    Vector3 offset = GetParam();
    // The sphere's centre 1.5 from the box's face, on a kinematic body at or off its origin.
    addBody(world, BodyKind::Kinematic, Vector3{2, 0, 0} - offset, {sphereShape(1, 0.5f, offset)});
    ASSERT_THAT(stepAndDescribe(world), IsEmpty());

    world.setSphereRadius(1, 1.6f);
    EXPECT_THAT(describe(world.takeContactEvents()), IsEmpty());
    EXPECT_THAT(stepAndDescribe(world), ElementsAre("begin 1-2"));
    world.setSphereRadius(1, 1.4f);
    EXPECT_THAT(stepAndDescribe(world), ElementsAre("end 1-2"));
}

INSTANTIATE_TEST_SUITE_P(Placements, PhysicsRadiusChange,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{0, 1, 0}));

TEST(PhysicsContacts, RestingBodiesNeverSleep) {
    PhysicsWorld world;
    addGround(world);
    BodyId ball = addBody(world, BodyKind::Dynamic, {0, 0.5f, 0}, {sphereShape(1, 0.5f)});
    world.step();
    world.step();
    world.takeContactEvents();
    // Long enough for Bullet's default sleeping to set in.
    stepAndDescribe(world, 250);

    world.setVelocity(ball, {2, 0, 0});
    world.step();
    EXPECT_GT(world.bodyPosition(ball).x, 0.02f);
}

}  // namespace
}  // namespace wakeline
