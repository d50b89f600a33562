/*
 * Checks that joints hold bodies together, stop at their angular limits, control contact between
 * the joined bodies and go away with a destroyed body. Each test describes a joint, creates it
 * from the bodies' current poses, steps the world and measures what the bodies did. The chain and
 * limit tests run once per parameter, while the others are single scenarios. Joints whose second
 * body is left unset tie the first body to the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_test_support.h"

namespace wakeline {
namespace {

using ::testing::IsEmpty;
using namespace wakeline::testing;

// Rotates the local point before adding the position; comparing the results for two bodies gives
// the gap at their shared anchor.
Vector3 worldPoint(const PhysicsWorld& world, BodyId body, Vector3 local) {
    return world.bodyPosition(body) + world.bodyRotation(body) * local;
}

class PhysicsJointChain : public ::testing::TestWithParam<JointKind> {};

TEST_P(PhysicsJointChain, FallsOntoTheGroundAndStaysJoined) {
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {0, -0.5f, 0}, {boxShape(100, {40, 1, 40})});
    // Links 1 unit long along their x, joined end to end (each one's +0.5 on the next one's
    // -0.5), starting 3 units up, the whole chain tilted so that one end lands first.
    const Quaternion tilt = Quaternion::fromEuler(0, 0, 11.3f);
    const Vector3 along = tilt * Vector3::right();
    std::vector<BodyId> links;
    for (int index = 0; index < 6; ++index) {
        BodyDesc desc;
        // Centres are one unit apart along the tilted x axis, so +0.5 on one link and -0.5 on the
        // next name the same point. The last centre starts about 5 * sin(11.3 degrees) = 0.98
        // higher than the first.
        desc.position = Vector3{0, 3, 0} + along * static_cast<float>(index);
        desc.rotation = tilt;
        BodyId link = world.createBody(desc);
        // The boxes are 0.9 long on a spacing of 1, which leaves a gap of 0.1 between neighbours,
        // with the anchor in its middle.
        world.addShape(link, boxShape(index + 1, {0.9f, 0.2f, 0.2f}));
        links.push_back(link);
    }
    struct Anchors {
        BodyId a, b;
        Vector3 onA, onB;
    };
    std::vector<Anchors> anchors;
    for (std::size_t index = 0; index + 1 < links.size(); ++index) {
        JointDesc joint;
        joint.kind = GetParam();
        joint.bodyA = links[index];
        joint.bodyB = links[index + 1];
        joint.anchorOnA = {0.5f, 0, 0};
        // The hinge turns about z, so the chain can bend in the vertical plane it falls in. The
        // other kinds take the chain's own length as their axis.
        joint.axisOnA = GetParam() == JointKind::Hinge ? Vector3::forward() : Vector3::right();
        JointId id = world.createJoint(joint);
        EXPECT_TRUE(world.hasJoint(id));
        // The joint is given an anchor on the first body only. The matching point on the second
        // follows from the starting layout and is stored here for measuring.
        anchors.push_back({joint.bodyA, joint.bodyB, {0.5f, 0, 0}, {-0.5f, 0, 0}});
    }

    // Largest gap at any joint and largest turn between joined links over a span of steps.
    auto measure = [&](int steps, float& gapUnits, float& turnDegrees) {
        // Clearing both results on entry keeps the peaks of the landing out of the later resting
        // measurement.
        gapUnits = 0;
        turnDegrees = 0;
        for (int step = 0; step < steps; ++step) {
            world.step();
            for (const Anchors& joint : anchors) {
                Vector3 gap =
                    worldPoint(world, joint.a, joint.onA) - worldPoint(world, joint.b, joint.onB);
                gapUnits = std::max(gapUnits, gap.length());
                turnDegrees = std::max(turnDegrees, Quaternion::angle(world.bodyRotation(joint.a),
                                                                      world.bodyRotation(joint.b)));
            }
        }
    };
    float fallGap = 0;
    float fallTurn = 0;
    // Four seconds cover the fall and the settling; the next 50 steps then measure one second of
    // rest against much tighter bounds.
    measure(200, fallGap, fallTurn);
    float restGap = 0;
    float restTurn = 0;
    measure(50, restGap, restTurn);

    EXPECT_LT(fallGap, 0.05f) << "the landing at about 7.5 units per second stretches the joints";
    EXPECT_LT(restGap, 0.005f);
    for (BodyId link : links) {
        // Links are 0.2 thick and the ground's top is at y = 0, so a link lying flat has its
        // centre near 0.1.
        EXPECT_LT(world.bodyPosition(link).y, 0.5f) << "the chain came down";
        EXPECT_GT(world.bodyPosition(link).y, 0) << "and lies on the ground";
    }
    if (GetParam() == JointKind::Fixed) {
        // The iterative solver lets a long rigid chain flex for a few steps as one end lands;
        // it springs back to its rest pose.
        EXPECT_LT(fallTurn, 12);
        EXPECT_LT(restTurn, 0.5f) << "fixed links keep their relative rotation";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsJointChain,
                         ::testing::Values(JointKind::ConeTwist, JointKind::Hinge,
                                           JointKind::Fixed));

struct LimitCase {
    const char* name;
    JointKind kind;
    // Spun about this axis of the body (which starts unturned).
    Vector3 spinAxis;
    float limitDegrees;
};

class PhysicsJointLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PhysicsJointLimits, SpinStopsAtTheLimit) {
    const LimitCase& limit = GetParam();
    PhysicsWorld world;
    world.setGravity({});
    BodyId body = addBody(world, BodyKind::Dynamic, {}, {boxShape(1, {1, 1, 1})});
    JointDesc joint;
    joint.kind = limit.kind;
    // No second body is set, so the body's turn from its starting pose is also the joint's angle.
    joint.bodyA = body;
    joint.axisOnA = Vector3::right();
    joint.swingAxisOnA = Vector3::up();
    // All limits are filled in for every case and differ in size, so stopping at the wrong one
    // shows up in the measured angle.
    joint.swing1Degrees = 20;  // about up
    joint.swing2Degrees = 50;  // about right x up
    joint.twistDegrees = 35;   // about right
    joint.lowerDegrees = -10;
    joint.upperDegrees = 60;
    world.createJoint(joint);

    world.setAngularVelocity(body, limit.spinAxis * 3);
    float largest = 0;
    for (int step = 0; step < 100; ++step) {
        world.step();
        // The angle has no sign, so the lower hinge limit of -10 is measured as 10. Keeping the
        // largest value matters because the body may swing back after reaching the limit.
        largest = std::max(largest, Quaternion::angle(Quaternion{}, world.bodyRotation(body)));
    }
    EXPECT_NEAR(largest, limit.limitDegrees, 6);
    EXPECT_LT(world.bodyPosition(body).length(), 0.01f) << "held at its anchor";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PhysicsJointLimits,
    ::testing::Values(LimitCase{"Swing1", JointKind::ConeTwist, Vector3::up(), 20},
                      LimitCase{"Swing2", JointKind::ConeTwist, Vector3::forward(), 50},
                      LimitCase{"Twist", JointKind::ConeTwist, Vector3::right(), 35},
                      LimitCase{"HingeUpper", JointKind::Hinge, Vector3::right(), 60},
                      LimitCase{"HingeLower", JointKind::Hinge, Vector3::left(), 10}),
    CaseName());

TEST(PhysicsJoints, JoinedBodiesIgnoreEachOtherUnlessAskedToCollide) {
    for (bool collide : {false, true}) {
        PhysicsWorld world;
        world.setGravity({});
        BodyId a = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.5f)});
        // Centres 0.8 apart with radii of 0.5 overlap by 0.2, so the first step reports one
        // contact event before any joint exists.
        BodyId b = addBody(world, BodyKind::Dynamic, {0.8f, 0, 0}, {sphereShape(2, 0.5f)});
        ASSERT_EQ(stepAndDescribe(world).size(), 1u);
        JointDesc joint;
        joint.kind = JointKind::Fixed;
        joint.bodyA = a;
        joint.bodyB = b;
        joint.connectedBodiesCollide = collide;
        world.createJoint(joint);
        // Without collision the existing contact must end, and be reported just once over the five
        // steps. With collision the contact simply goes on, so nothing is logged and the pair
        // count proves that it is still there.
        std::vector<std::string> log = stepAndDescribe(world, 5);
        if (collide) {
            EXPECT_THAT(log, IsEmpty());
            EXPECT_EQ(world.contactPairCount(), 1);
        } else {
            EXPECT_THAT(log, ::testing::ElementsAre("end 1-2"));
        }
    }
}

TEST(PhysicsJoints, DestroyingBodyTakesItsJoints) {
    PhysicsWorld world;
    BodyId a = addBody(world, BodyKind::Dynamic, {}, {sphereShape(1, 0.5f)});
    BodyId b = addBody(world, BodyKind::Dynamic, {2, 0, 0}, {sphereShape(2, 0.5f)});
    JointDesc desc;
    desc.bodyA = a;
    desc.bodyB = b;
    JointId joint = world.createJoint(desc);
    JointDesc toWorld;
    // The second joint does not involve the other body, so it must survive when that body is
    // destroyed.
    toWorld.bodyA = a;
    JointId held = world.createJoint(toWorld);

    world.destroyBody(b);
    EXPECT_FALSE(world.hasJoint(joint));
    EXPECT_TRUE(world.hasJoint(held));
    world.destroyJoint(held);
    EXPECT_FALSE(world.hasJoint(held));
    // No step ran while the joints existed, so the body is still at its start; a single free step
    // lowers it by about 0.004.
    world.step();
    EXPECT_LT(world.bodyPosition(a).y, 0) << "free again";
}

}  // namespace
}  // namespace wakeline
