/*
 * Checks what sphere overlaps and raycasts report, and that they keep reporting it while bodies
 * move, turn, change size or are destroyed. A shared fixture lays out shapes on separate layers,
 * and parameter tables query that scene with different masks and trigger settings. Further tests
 * move or remove static bodies and query straight after, sometimes without a step in between,
 * because results must match the current transforms and not those of the last step. Expected lists
 * are compared exactly, so missing, extra or misordered ids all fail. A short test at the end
 * covers the layer collision matrix.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline {
namespace {

using namespace wakeline::testing;

// Shapes on their own layers: a sphere, a box, a trigger, a kinematic body with two children on
// two layers, and a floor mesh.
class PhysicsQueries : public ::testing::Test {
  protected:
    PhysicsQueries() {
        // This handle is kept because later tests move the sphere; the other bodies are reached
        // through their shape ids alone.
        sphere = addBody(world, BodyKind::Static, {}, {sphereShape(1, 0.5f)});
        addBody(world, BodyKind::Static, {3, 0, 0}, {onLayer(boxShape(2, {1, 1, 1}), 3)});
        addBody(world, BodyKind::Static, {-3, 0, 0}, {asTrigger(sphereShape(3, 1))});
        // Both children belong to one body, at x = -0.5 and x = 0.5, so a query has to filter and
        // report single shapes and not whole bodies.
        addBody(world, BodyKind::Kinematic, {0, 0, 3},
                {onLayer(sphereShape(4, 0.3f, {-0.5f, 0, 0}), 5),
                 onLayer(sphereShape(5, 0.3f, {0.5f, 0, 0}), 6)});
        ShapeDesc floor;
        floor.id = 6;
        floor.kind = ShapeKind::TriangleMesh;
        floor.layer = 7;
        floor.meshVertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        // Both triangles are wound so that the cross product of their edges points up. The ray
        // cases still expect hits from above and from below.
        floor.meshIndices = {0, 2, 1, 0, 3, 2};
        addBody(world, BodyKind::Static, {0, -2, 0}, {floor});
    }

    PhysicsWorld world;
    BodyId sphere;
};

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    LayerMask mask;
    bool includeTriggers;
    std::vector<ShapeId> expected;
};

class PhysicsOverlapSphere : public PhysicsQueries,
                             public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(PhysicsOverlapSphere, FindsShapesOnTheMaskSortedById) {
    const OverlapCase& query = GetParam();
    EXPECT_EQ(world.overlapSphere(query.center, query.radius, query.mask, query.includeTriggers),
              query.expected);
}

// The near cases are tight. OneChildByPlace lies 0.4 from shape 5, within 0.3 + 0.15, and more
// than 1 from shape 4. Mesh is 0.5 above the floor with a radius of 0.6. JustApart is 1.05 from
// the sphere, where touching would need 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsOverlapSphere,
    ::testing::Values(OverlapCase{"Everything", {0, 0, 0}, 10, allLayers, true, {1, 2, 3, 4, 5, 6}},
                      OverlapCase{"NoTriggers", {0, 0, 0}, 10, allLayers, false, {1, 2, 4, 5, 6}},
                      OverlapCase{
                          "TwoLayers", {0, 0, 0}, 10, layerBit(3) | layerBit(5), true, {2, 4}},
                      OverlapCase{"OneChildByLayer", {0, 0, 0}, 10, layerBit(6), true, {5}},
                      OverlapCase{"OneChildByPlace", {0.5f, 0, 3.4f}, 0.15f, allLayers, true, {5}},
                      OverlapCase{"Mesh", {5, -1.5f, 5}, 0.6f, allLayers, true, {6}},
                      OverlapCase{"JustApart", {0, 1.05f, 0}, 0.5f, allLayers, true, {}},
                      OverlapCase{"EmptyMask", {0, 0, 0}, 10, 0, true, {}}),
    CaseName());

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    bool includeTriggers;
    // Empty when the ray should hit nothing; the expected distance and normal are then not looked
    // at.
    std::optional<ShapeId> expectedShape;
    float expectedDistance;
    Vector3 expectedNormal;
};

class PhysicsRaycast : public PhysicsQueries, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycast, ReturnsTheFirstHitOnTheMask) {
    const RayCase& ray = GetParam();
    std::optional<ShapeHit> hit =
        world.raycast(ray.origin, ray.direction, ray.maxDistance, ray.mask, ray.includeTriggers);
    // Stops the test on a mismatch, so the lines below never read a hit or an expected shape that
    // is absent.
    ASSERT_EQ(hit.has_value(), ray.expectedShape.has_value());
    if (!hit) {
        return;
    }
    EXPECT_EQ(hit->shape, *ray.expectedShape);
    EXPECT_NEAR(hit->distanceUnits, ray.expectedDistance, 1e-3);
    // The direction is normalized because distances are in world units whatever its length:
    // PastTrigger passes a vector of length 2 and still expects 9.5.
    Vector3 expectedPoint = ray.origin + ray.direction.normalized() * ray.expectedDistance;
    EXPECT_NEAR((hit->point - expectedPoint).length(), 0, 1e-3);
    EXPECT_NEAR((hit->normal - ray.expectedNormal).length(), 0, 1e-3);
}

// Distances run to the near surface. From x = -10 the trigger's face at -4 is 6 away, the sphere's
// at -0.5 is 9.5, and the box's at 2.5 is 12.5. On the row at z = 3 the children begin at -0.8 and
// 0.2, giving 9.2 and 10.2. TooShort ends at 5, one unit before the trigger.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRaycast,
    ::testing::Values(
        RayCase{"Trigger", {-10, 0, 0}, {1, 0, 0}, 50, allLayers, true, 3, 6, {-1, 0, 0}},
        RayCase{"PastTrigger", {-10, 0, 0}, {2, 0, 0}, 50, allLayers, false, 1, 9.5f, {-1, 0, 0}},
        RayCase{"PastLayers", {-10, 0, 0}, {1, 0, 0}, 50, layerBit(3), true, 2, 12.5f, {-1, 0, 0}},
        RayCase{"TooShort", {-10, 0, 0}, {1, 0, 0}, 5, allLayers, true, std::nullopt, 0, {}},
        RayCase{"FirstChild", {-10, 0, 3}, {1, 0, 0}, 50, allLayers, true, 4, 9.2f, {-1, 0, 0}},
        RayCase{"SecondChildByLayer",
                {-10, 0, 3},
                {1, 0, 0},
                50,
                layerBit(6),
                true,
                5,
                10.2f,
                {-1, 0, 0}},
        RayCase{"MeshFromAbove", {5, 10, 5}, {0, -1, 0}, 50, allLayers, true, 6, 12, {0, 1, 0}},
        RayCase{"MeshFromBelow", {5, -10, 5}, {0, 1, 0}, 50, allLayers, true, 6, 8, {0, -1, 0}},
        RayCase{"Nothing", {0, 10, 0}, {0, 1, 0}, 50, allLayers, true, std::nullopt, 0, {}}),
    CaseName());

TEST_F(PhysicsQueries, SeeStaticBodyWhereItWasMovedWithoutAStep) {
    world.setBodyTransform(sphere, {0, 20, 0}, {});
    EXPECT_EQ(world.overlapSphere({0, 20, 0}, 1, allLayers, false), std::vector<ShapeId>{1});
    // With the sphere gone from this line and triggers left out, the next solid shape is the box.
    // A stale position would return shape 1.
    std::optional<ShapeHit> hit = world.raycast({-10, 0, 0}, {1, 0, 0}, 50, allLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, 2u);
}

// A static body moved a little at a time (a bobbing obstacle) keeps larger bounds in the
// broadphase than its own; queries must still find it where it is, and only there.
TEST_F(PhysicsQueries, FollowStaticBodyMovedALittleAtATime) {
    for (int move = 1; move <= 30; ++move) {
        const float height = 0.1f * static_cast<float>(move);
        world.setBodyTransform(sphere, {0, height, 0}, {});
        // Stepping on every third move only lets queries run both right after a step and after
        // several moves without one.
        if (move % 3 == 0) {
            world.step();
        }
        ASSERT_EQ(world.overlapSphere({0, height, 0}, 0.1f, allLayers, false),
                  std::vector<ShapeId>{1})
            << "at " << height;
        // The probe lies 0.75 below the centre and reaches 0.1, so it stays 0.15 clear of the
        // sphere of radius 0.5. It would match only if enlarged or old bounds were taken for the
        // shape.
        EXPECT_EQ(world.overlapSphere({0, height - 0.75f, 0}, 0.1f, allLayers, false),
                  std::vector<ShapeId>{})
            << "below it at " << height;
        std::optional<ShapeHit> hit =
            world.raycast({-10, height, 0}, {1, 0, 0}, 20, allLayers, false);
        ASSERT_TRUE(hit) << "at " << height;
        EXPECT_EQ(hit->shape, 1u);
        EXPECT_NEAR(hit->distanceUnits, 9.5f, 1e-3f);
    }
}

// A static body that moves keeps larger bounds in the broadphase than its own, renewed only when
// it may no longer fit them: after every move a query just inside each face of its box (and at
// its trigger) must find it, however it bobs, drifts or turns, near the origin or far out.
struct StaticMotionCase {
    const char* name;
    Vector3 start;
    // Away from the body's origin, so turning the body swings the box through an arc as well as
    // rotating it.
    Vector3 boxOffset;
    Vector3 bobUnits;    // amplitude of a sway, each axis
    Vector3 driftUnits;  // per move
    float turnDegrees;   // per move, about y and half as much about x
    bool withTrigger;
    int turnEvery = 1;  // moves between turns, each turning all the moves' worth at once
};

class PhysicsStaticMotion : public ::testing::TestWithParam<StaticMotionCase> {};

TEST_P(PhysicsStaticMotion, QueriesFindEveryFaceAfterEachMove) {
    const StaticMotionCase& motion = GetParam();
    // Each axis has its own half size, so bounds with axes mixed up would miss some face.
    const Vector3 halfSize{0.5f, 0.25f, 1};
    std::vector<ShapeDesc> shapes{boxShape(1, halfSize * 2.0f, motion.boxOffset)};
    // The trigger sits beside the box in every case that uses it, so bounds covering the box alone
    // would not contain it.
    const Vector3 triggerAt{-1.5f, 0.5f, 0};
    if (motion.withTrigger) {
        shapes.push_back(asTrigger(sphereShape(2, 0.3f, triggerAt)));
    }
    PhysicsWorld world;
    const BodyId body = addBody(world, BodyKind::Static, motion.start, shapes);
    const Vector3 faces[] = {Vector3::right(), -Vector3::right(),  Vector3::up(),
                             -Vector3::up(),   Vector3::forward(), -Vector3::forward()};
    for (int move = 1; move <= 240; ++move) {
        const float at = static_cast<float>(move);
        // One full sway takes about 42 moves, so 240 moves pass through nearly six of them,
        // turning points included.
        const float sway = std::sin(0.15f * at);
        const Vector3 position = motion.start +
                                 Vector3::scale(motion.bobUnits, {sway, sway, sway}) +
                                 motion.driftUnits * at;
        // Integer division comes first and rounds down to a multiple of turnEvery. With 20, moves
        // 20 to 39 all give 20 and move 40 jumps to 40, a turn of 30 degrees about y at 1.5 per
        // move. With 1 the result is the move number itself.
        const auto turnAt = static_cast<float>(move / motion.turnEvery * motion.turnEvery);
        const Quaternion rotation = Quaternion::fromEuler(
            {0.5f * motion.turnDegrees * turnAt, motion.turnDegrees * turnAt, 0});
        world.setBodyTransform(body, position, rotation);
        if (move % 5 == 0) {
            world.step();
        }
        for (const Vector3& face : faces) {
            // The probe centre is 0.02 inside the middle of a face and its radius is 0.01, so it
            // stays within the box yet fails as soon as the bounds fall slightly short on that
            // side.
            const Vector3 inside =
                motion.boxOffset + Vector3::scale(face, halfSize - Vector3{0.02f, 0.02f, 0.02f});
            const Vector3 point = position + rotation * inside;
            ASSERT_EQ(world.overlapSphere(point, 0.01f, allLayers, false), std::vector<ShapeId>{1})
                << "move " << move << ", face " << face.x << " " << face.y << " " << face.z;
        }
        if (motion.withTrigger) {
            // The result must be the trigger alone, so the box may not be reported although both
            // shapes belong to the same body.
            ASSERT_EQ(
                world.overlapSphere(position + rotation * triggerAt, 0.05f, layerBit(0), true),
                (std::vector<ShapeId>{2}))
                << "move " << move;
        }
    }
}

// BobsFarOut tests coarse float precision: near 6000 neighbouring floats are about 0.0005 apart,
// so its drift of 0.001 per move is only about two of those steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsStaticMotion,
    ::testing::Values(
        StaticMotionCase{"Bobs", {0, 0, 0}, {}, {0, 0.2f, 0}, {}, 0, false},
        StaticMotionCase{"DriftsAway", {0, 0, 0}, {}, {}, {0.03f, 0.01f, -0.02f}, 0, false},
        StaticMotionCase{"TurnsOffItsOrigin", {0, 0, 0}, {1.5f, 0, 0}, {}, {}, 1.5f, false},
        // Bobs with one rotation for a while, then turns at once.
        StaticMotionCase{
            "HoldsItsTurnThenTurns", {0, 0, 0}, {1.5f, 0, 0}, {0, 0.1f, 0}, {}, 1.5f, false, 20},
        StaticMotionCase{"SwaysTurnsAndDriftsWithATrigger",
                         {0, 0, 0},
                         {0.5f, 0, 0.5f},
                         {0.1f, 0.2f, 0.1f},
                         {0.004f, 0, 0.002f},
                         0.3f,
                         true},
        StaticMotionCase{
            "BobsFarOut", {4000, 20, -6000}, {0, 0.5f, 0}, {0, 0.15f, 0}, {0, 0, 0.001f}, 0, true}),
    CaseName());

// Hundreds of obstacles laid out in order along a course make the broadphase rebuild its trees
// while they are added, after a step and while they go: each must still be found where it is,
// and none that went.
TEST(PhysicsQueriesAlongACourse, FindEveryObstacleThatStaysAndNoneThatWent) {
    PhysicsWorld world;
    constexpr int obstacles = 1200;
    std::vector<BodyId> bodies;
    for (int index = 0; index < obstacles; ++index) {
        // Shape ids are the index plus one, and the expected lists below rely on the same rule.
        const ShapeId shape = static_cast<ShapeId>(index + 1);
        bodies.push_back(addBody(world, BodyKind::Static, {0, 0, 2.0f * static_cast<float>(index)},
                                 {boxShape(shape, {1, 1, 1})}));
    }
    world.step();
    // Removing every second obstacle leaves 600, each with an empty place on both sides, so a
    // leftover entry shows up beside a live one.
    for (int index = 0; index < obstacles; index += 2) {
        world.destroyBody(bodies[static_cast<std::size_t>(index)]);
    }
    world.step();
    for (int index = 0; index < obstacles; ++index) {
        const Vector3 at{0, 0, 2.0f * static_cast<float>(index)};
        const std::vector<ShapeId> expected =
            index % 2 == 0 ? std::vector<ShapeId>{}
                           : std::vector<ShapeId>{static_cast<ShapeId>(index + 1)};
        // Unit boxes stand 2 apart, so a probe of radius 0.2 at one centre cannot reach a
        // neighbour.
        ASSERT_EQ(world.overlapSphere(at, 0.2f, allLayers, true), expected) << "at " << index;
        // The ray crosses the course sideways and can meet only the obstacle at this index, so a
        // hit is expected for odd indices alone.
        std::optional<ShapeHit> hit =
            world.raycast(at + Vector3{-5, 0, 0}, {1, 0, 0}, 10, allLayers, true);
        ASSERT_EQ(hit.has_value(), index % 2 == 1) << "at " << index;
    }
}

TEST_F(PhysicsQueries, SeeTheNewRadiusOfASphere) {
    // The probe is 0.9 from the centre of shape 5. The old radius reaches 0.3 + 0.2 = 0.5 and the
    // new one 1.2, so only the new size is found, with no step in between. Shape 4 is about 1.35
    // away and stays out.
    world.setSphereRadius(5, 1);
    EXPECT_EQ(world.overlapSphere({0.5f, 0, 3.9f}, 0.2f, allLayers, true), std::vector<ShapeId>{5});
}

TEST(PhysicsLayerCollisionMatrix, IsSymmetricAndCollidesByDefault) {
    LayerCollisionMatrix matrix;
    EXPECT_TRUE(matrix.doLayersCollide(9, 10));
    // Each change is made with the layers in one order and read in the other, so a matrix that
    // stored only one direction would fail.
    matrix.setLayersCollide(9, 10, false);
    EXPECT_FALSE(matrix.doLayersCollide(10, 9));
    // Only layer 10 drops out of the mask; layer 9 still collides with itself.
    EXPECT_EQ(matrix.collidingLayers(9), allLayers & ~layerBit(10));
    matrix.setLayersCollide(10, 9, true);
    EXPECT_TRUE(matrix.doLayersCollide(9, 10));
}

}  // namespace
}  // namespace wakeline
