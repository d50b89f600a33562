/*
 * Checks when bodies in a physics world fall asleep, what a sleeping body keeps and which changes
 * wake it. Most tests build the same small scene, step it until its crate sleeps, act on the
 * world, then ask whether the crate still sleeps. The crate has to be asleep before the act, or a
 * check for waking would prove nothing, so that is asserted first. The causes of waking sit in a
 * table run by one parameterised test; other tests make changes too far off to wake a crate. Fifty
 * steps make one second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/engine/physics/physics_test_support.h"

namespace wakeline::testing {
namespace {

// A crate resting on a floor, with a ball and a kinematic paddle off to the side, nothing
// touching them (the ball floats, without gravity). The crate falls asleep within a few seconds of
// settling.
struct RestingCrate {
    // Declared first because members are initialised in this order, and the initialisers of the
    // bodies below already add to the world.
    PhysicsWorld world;
    // The centre at -0.5 and a height of 1 put the floor's top at y = 0, so a unit box centred at
    // 0.5 rests exactly on it. The first argument of a shape is its id, by which the cases below
    // remove or resize it.
    BodyId floor = addBody(world, BodyKind::Static, {0, -0.5f, 0}, {boxShape(1, {10, 1, 10})});
    BodyId crate = addBody(world, BodyKind::Dynamic, {0, 0.5f, 0}, {boxShape(2, {1, 1, 1})});
    BodyId ball = addBody(world, BodyKind::Dynamic, {3, 5, 3}, {sphereShape(3, 0.5f)});
    BodyId paddle = addBody(world, BodyKind::Kinematic, {-3, 0.5f, 0}, {boxShape(4, {1, 1, 1})});

    RestingCrate() {
        // Comes before the first step, or the ball would begin to fall from its place.
        world.setUseGravity(ball, false);
        world.step();
    }

    // Steps until the crate sleeps, at most ten seconds.
    bool settle() {
        for (int step = 0; step < 500 && !world.isSleeping(crate); ++step) {
            world.step();
        }
        // Takes the events of the settling out of the world, so that a test looking for events
        // afterwards finds only those of its own steps.
        world.takeContactEvents();
        // Asked again because the loop also ends when its 500 steps run out.
        return world.isSleeping(crate);
    }
};

TEST(PhysicsSleep, RestingBodySleepsWhereItLayAndKeepsItsContact) {
    RestingCrate scene;
    ASSERT_FALSE(scene.world.isSleeping(scene.crate)) << "a new body starts awake";
    ASSERT_TRUE(scene.settle());
    EXPECT_TRUE(scene.world.isSleeping(scene.ball)) << "floating still, without gravity";
    const Vector3 rest = scene.world.bodyPosition(scene.crate);
    EXPECT_NEAR(rest.y, 0.5f, 0.05f);
    // Compared exactly: a sleeping body has no velocity left, not merely a small one.
    EXPECT_EQ(scene.world.velocity(scene.crate), Vector3{});

    EXPECT_EQ(stepAndDescribe(scene.world, 100), std::vector<std::string>{})
        << "asleep on the floor: no end, no new begin";
    EXPECT_EQ(scene.world.contactPairCount(), 2) << "crate and paddle on the floor";
    // Exact as well: 100 steps of sleep must not let the crate drift or sink at all.
    EXPECT_EQ(scene.world.bodyPosition(scene.crate), rest);
    EXPECT_FALSE(scene.world.isSleeping(scene.floor)) << "only dynamic bodies count as sleeping";
    EXPECT_FALSE(scene.world.isSleeping(scene.paddle));
}

struct WakeCase {
    const char* name;
    // Runs on a settled scene, before the step that is followed by the first check. It may step
    // the world itself.
    std::function<void(RestingCrate&)> act;
    // Whether the crate then leaves its place within a second (it falls or is pushed).
    bool moves;
};

class PhysicsWake : public ::testing::TestWithParam<WakeCase> {};

TEST_P(PhysicsWake, WakesTheSleepingBody) {
    RestingCrate scene;
    ASSERT_TRUE(scene.settle());
    const Vector3 rest = scene.world.bodyPosition(scene.crate);

    GetParam().act(scene);
    scene.world.step();
    // Checked after a single step, before a crate that stays in place could fall asleep again.
    EXPECT_FALSE(scene.world.isSleeping(scene.crate));
    for (int step = 0; step < 50; ++step) {
        scene.world.step();
    }
    const float moved = (scene.world.bodyPosition(scene.crate) - rest).length();
    if (GetParam().moves) {
        // The gap between 0.05 and 0.2 keeps the small shifts of settling apart from a real fall
        // or push.
        EXPECT_GT(moved, 0.2f);
    } else {
        EXPECT_LT(moved, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PhysicsWake,
    ::testing::Values(
        WakeCase{"Velocity",
                 [](RestingCrate& s) {
                     s.world.setVelocity(s.crate, {0, 0, 5});
                 },
                 true},
        WakeCase{"AngularVelocity",
                 [](RestingCrate& s) {
                     // A spin about the vertical axis turns the crate on the spot, so its centre
                     // stays where it was.
                     s.world.setAngularVelocity(s.crate, {0, 8, 0});
                 },
                 false},
        WakeCase{"Force",
                 [](RestingCrate& s) {
                     // The point is the centre of the resting crate, so the force pushes it along
                     // z without turning it.
                     s.world.addForceAtPosition(s.crate, {0, 0, 400}, {0, 0.5f, 0});
                 },
                 true},
        WakeCase{"VelocityChange",
                 [](RestingCrate& s) {
                     s.world.addVelocityChange(s.crate, {5, 0, 0});
                 },
                 true},
        WakeCase{"Impulse",
                 [](RestingCrate& s) {
                     s.world.addImpulseAtPosition(s.crate, {0, 6, 0}, {0, 0.5f, 0});
                 },
                 true},
        WakeCase{"Placed",
                 [](RestingCrate& s) {
                     // Lifted and shifted: after falling back to the floor it is still about 2
                     // away from its old place in x.
                     s.world.setBodyTransform(s.crate, {2, 3, 0}, {});
                 },
                 true},
        WakeCase{"MassChanged", [](RestingCrate& s) { s.world.setMassKg(s.crate, 4); }, false},
        WakeCase{"GravitySwitchedOff",
                 [](RestingCrate& s) { s.world.setUseGravity(s.crate, false); }, false},
        WakeCase{"OwnShapeAdded",
                 [](RestingCrate& s) { s.world.addShape(s.crate, sphereShape(9, 0.4f)); }, false},
        WakeCase{"OwnShapeGrown",
                 [](RestingCrate& s) {
                     // A radius of 0.2 stays inside the unit box, whose half size is 0.5, so the
                     // new sphere touches nothing. Adding it wakes the crate, hence the steps that
                     // let it sleep again before the growth is tried.
                     s.world.addShape(s.crate, sphereShape(9, 0.2f, {0, 0, 0}));
                     for (int step = 0; step < 200; ++step) {
                         s.world.step();
                     }
                     ASSERT_TRUE(s.world.isSleeping(s.crate));
                     // The centre lies 0.5 above the floor, so a radius of 1.5 reaches 1.0 below
                     // its top and the crate is pushed up.
                     s.world.setSphereRadius(9, 1.5f);
                 },
                 true},
        WakeCase{"DynamicBodyDroppedOnIt",
                 [](RestingCrate& s) {
                     // The ball's underside starts at 1.6 - 0.5 = 1.1, just 0.1 above the crate's
                     // top. At 12 per second it covers 0.24 in a step, so it meets the crate
                     // within the first one.
                     s.world.setBodyTransform(s.ball, {0, 1.6f, 0}, {});
                     s.world.setUseGravity(s.ball, true);
                     s.world.setVelocity(s.ball, {0, -12, 0});
                 },
                 false},
        WakeCase{"KinematicPushesIt",
                 [](RestingCrate& s) {
                     for (int step = 1; step <= 40; ++step) {
                         // The paddle goes from x = -3 to 1 by 0.1 a step. Its front face is 0.5
                         // ahead of its centre and meets the crate's side at -0.5 around step 20;
                         // the remaining steps push the crate along.
                         s.world.setBodyTransform(s.paddle, {-3 + 0.1f * step, 0.5f, 0}, {});
                         s.world.step();
                     }
                 },
                 true},
        WakeCase{"FloorMovedAway",
                 [](RestingCrate& s) {
                     s.world.setBodyTransform(s.floor, {0, -5, 0}, {});
                 },
                 true},
        WakeCase{"FloorShapeRemoved", [](RestingCrate& s) { s.world.removeShape(1); }, true},
        WakeCase{"FloorDestroyed", [](RestingCrate& s) { s.world.destroyBody(s.floor); }, true},
        WakeCase{"StaticPlacedInsideIt",
                 [](RestingCrate& s) {
                     // Spans x from 0.1 to 1.1 and so overlaps the crate, which ends at 0.5, by
                     // 0.4; being static, it makes the crate give way.
                     addBody(s.world, BodyKind::Static, {0.6f, 0.5f, 0}, {boxShape(9, {1, 1, 1})});
                 },
                 true}),
    CaseName());

TEST(PhysicsSleep, FarAwayChangesLeaveItAsleep) {
    RestingCrate scene;
    ASSERT_TRUE(scene.settle());
    // Even at its nearest the paddle's face stays 2 away from the crate.
    scene.world.setBodyTransform(scene.paddle, {-4, 0.5f, 0}, {});
    addBody(scene.world, BodyKind::Static, {20, 0, 0}, {boxShape(9, {1, 1, 1})});
    scene.world.step();
    EXPECT_TRUE(scene.world.isSleeping(scene.crate));
}

// Crates asleep in a row on a floor, few or many of them: a static box placed against one wakes
// that one alone.
class PhysicsWakeInARow : public ::testing::TestWithParam<int> {};

TEST_P(PhysicsWakeInARow, WakesOnlyTheCrateItReaches) {
    const int crates = GetParam();
    PhysicsWorld world;
    addBody(world, BodyKind::Static, {0, -0.5f, 0},
            {boxShape(1, {4.0f * static_cast<float>(crates) + 10, 1, 10})});
    std::vector<BodyId> row;
    for (int index = 0; index < crates; ++index) {
        // Centres are 3 apart, which leaves gaps of 2. For four crates x runs -6, -3, 0, 3, on a
        // floor 26 wide.
        const float x = 3.0f * static_cast<float>(index - crates / 2);
        row.push_back(addBody(world, BodyKind::Dynamic, {x, 0.5f, 0},
                              {boxShape(static_cast<ShapeId>(index + 10), {1, 1, 1})}));
    }
    auto allAsleep = [&] {
        return std::all_of(row.begin(), row.end(),
                           [&](BodyId crate) { return world.isSleeping(crate); });
    };
    for (int step = 0; step < 500 && !allAsleep(); ++step) {
        world.step();
    }
    ASSERT_TRUE(allAsleep());

    const int reached = crates / 2;
    const Vector3 at = world.bodyPosition(row[static_cast<std::size_t>(reached)]);
    // Placed first 5 away in z, where it touches no crate, so that the move below is what wakes
    // one.
    const BodyId wall =
        addBody(world, BodyKind::Static, at + Vector3{0, 0, 5}, {boxShape(2, {1, 1, 1})});
    // One box width along x brings the faces together. The next crate's face is still 1 away. No
    // step follows, so the move itself has to do the waking.
    world.setBodyTransform(wall, at + Vector3{1.0f, 0, 0}, {});
    for (int index = 0; index < crates; ++index) {
        EXPECT_EQ(world.isSleeping(row[static_cast<std::size_t>(index)]), index != reached)
            << "crate " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(FewOrMany, PhysicsWakeInARow, ::testing::Values(4, 100));

// A static box bobbing a hand's breadth beside the crate (as obstacles on the water do) wakes it
// only when it comes within touching distance, not when the broadphase's looser bounds of the box
// reach it.
TEST(PhysicsSleep, StaticBobbingBesideItWakesItOnlyWithinReach) {
    RestingCrate scene;
    ASSERT_TRUE(scene.settle());
    const BodyId buoy =
        addBody(scene.world, BodyKind::Static, {1.15f, 0.5f, 0}, {boxShape(9, {1, 1, 1})});
    // The buoy's near face is at 1.15 - 0.5 = 0.65, a gap of 0.15 to the crate's side at 0.5.
    // Bobbing changes only its height, by at most 0.05.
    for (int step = 0; step < 20; ++step) {
        const float bob = 0.05f * std::sin(static_cast<float>(step));
        scene.world.setBodyTransform(buoy, {1.15f, 0.5f + bob, 0}, {});
        scene.world.step();
        ASSERT_TRUE(scene.world.isSleeping(scene.crate)) << "step " << step;
    }
    // Now the gap is only 0.02, which counts as touching distance; again the move wakes the crate
    // without a step.
    scene.world.setBodyTransform(buoy, {1.02f, 0.5f, 0}, {});
    EXPECT_FALSE(scene.world.isSleeping(scene.crate));
}

}  // namespace
}  // namespace wakeline::testing
