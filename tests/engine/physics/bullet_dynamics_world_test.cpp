/*
 * Runs one small scripted level through Bullet's btDiscreteDynamicsWorld and through
 * BulletDynamicsWorld and demands identical bits after each of 600 steps. A Level owns a world
 * with its collision parts, shapes and bodies; build fills it, and changeAt moves, removes and
 * adds objects at given steps. The test applies the script to both levels, steps both worlds, then
 * compares the bodies by index, so both levels have to add their objects in the same order. The
 * closing checks make sure that contacts, sleep and a moving paddle really occurred.
 */
#include <gtest/gtest.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/bullet_dynamics_world.h"

namespace wakeline::testing {
namespace {

// One Bullet world of either kind with its parts and its objects.
template <class World>
struct Level {
    // The dispatcher points to the configuration and the world to all four parts. Members are
    // destroyed in reverse order, so the parts outlive the world.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floorBox{btVector3(20, 0.5f, 20)};
    btSphereShape ball{0.4f};
    // A body taken out of the world keeps its slot, so indices hold for the whole run: 0 is the
    // floor, 1 to 24 the posts, 25 to 30 the crates from the bottom row up, 31 and 32 the balls,
    // 33 the paddle. Step 60 appends 34 and 35.
    std::vector<std::unique_ptr<btRigidBody>> objects;

    // Bullet then refreshes the bounds of active objects only, so sleeping and static ones keep
    // the bounds they had.
    Level() { world.setForceUpdateAllAabbs(false); }
    // The bodies are declared after the world and so die before it, while the world still points
    // to those inside. The ones changeAt took out for good are passed over.
    ~Level() {
        for (auto& object : objects) {
            if (object->isInWorld()) {
                world.removeRigidBody(object.get());
            }
        }
    }

    btRigidBody& add(btCollisionShape& shape, float mass, btVector3 at, int flags = 0) {
        // Damped, so that the balls stop rolling and everything comes to rest in the end.
        btVector3 inertia(0, 0, 0);
        // Bullet takes mass 0 as static, and such a body keeps zero inertia.
        if (mass > 0) {
            shape.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        objects.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& object = *objects.back();
        if ((flags & btCollisionObject::CF_KINEMATIC_OBJECT) != 0) {
            // Kinematic instead of static, as our bodies are: never both.
            object.setCollisionFlags(
                (object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | flags);
            object.setActivationState(DISABLE_DEACTIVATION);
        }
        object.setDamping(0.3f, 0.3f);
        // The flags have to be final by now, because addRigidBody picks the collision group and
        // the world's lists from them.
        world.addRigidBody(&object);
        return object;
    }

    // A floor with a row of static posts, a pyramid of crates and two balls thrown into it, and a
    // kinematic paddle sweeping through.
    void build() {
        add(floorBox, 0, {0, -0.5f, 0});
        for (int post = 0; post < 24; ++post) {
            add(box, 0, {-12.0f + post, 0.5f, 6});
        }
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3 - row; ++column) {
                // As built, neighbours stand 0.05 apart and rows 0.01: the second row starts at y
                // = 1.51, its underside at 1.01 over tops at 1. The pyramid therefore has to
                // settle before it can sleep.
                add(box, 1, {column * 1.05f + row * 0.5f, 0.5f + row * 1.01f, 0});
            }
        }
        add(ball, 0.5f, {-3, 2, 0}).setLinearVelocity({4, 0, 0});
        add(ball, 0.5f, {8, 1, 6}).setLinearVelocity({-6, 0, 0});
        add(box, 0, {-6, 0.5f, -3}, btCollisionObject::CF_KINEMATIC_OBJECT);
    }

    // The sum follows the order in build. An object added there ahead of the paddle shifts this
    // index, and possibly the fixed ones in changeAt.
    btRigidBody& paddle() { return *objects[24 + 1 + 6 + 2]; }

    // The objects come and go as a level's do: a post from the middle of the world's list (Bullet
    // moves its last object into the gap), a crate, a late ball and post, and a crate turning
    // static.
    void changeAt(int step) {
        if (step < 150) {
            btTransform pose = paddle().getWorldTransform();
            pose.setOrigin(pose.getOrigin() + btVector3(0.05f, 0, 0.02f));
            // The angle is absolute, not added to the last one: 0.01 rad times the step, so 1.49
            // at the last move.
            pose.setRotation(btQuaternion(btVector3(0, 1, 0), 0.01f * step));
            paddle().setWorldTransform(pose);
        }
        if (step == 40) {
            // Post 5 stands at x = -8. Crate 27 ends the bottom row and, as built, helps to carry
            // crate 29 above it.
            world.removeRigidBody(objects[5].get());
            world.removeRigidBody(objects[27].get());
        }
        if (step == 100) {
            // A crate of the pyramid turns static out of the world, with the island it had.
            btRigidBody& crate = *objects[26];
            world.removeRigidBody(&crate);
            // Mass 0 sets the static flag. Bullet files a body by that flag when it is added,
            // hence the removal before and the return after.
            crate.setMassProps(0, btVector3(0, 0, 0));
            crate.setLinearVelocity({0, 0, 0});
            crate.setAngularVelocity({0, 0, 0});
            world.addRigidBody(&crate);
        }
        if (step == 60) {
            add(ball, 0.5f, {0.5f, 6, 0});
            add(box, 0, {14, 0.5f, 0});
        }
    }
};

bool sameBits(const btTransform& a, const btTransform& b) {
    // Comparing bytes is stricter than ==: 0 and -0 differ, while a NaN equals the same NaN. The
    // serialized form is plain floats with no gaps between them.
    btTransformFloatData left;
    btTransformFloatData right;
    a.serializeFloat(left);
    b.serializeFloat(right);
    return std::memcmp(&left, &right, sizeof left) == 0;
}

bool sameBits(const btVector3& a, const btVector3& b) {
    // Only x, y and z count; the fourth float is padding and may differ between equal vectors.
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

TEST(BulletDynamicsWorld, StepsBitForBitAsBulletsOwnWorldAsObjectsComeGoAndSleep) {
    Level<btDiscreteDynamicsWorld> bullet;
    Level<BulletDynamicsWorld> ours;
    bullet.build();
    ours.build();
    int mostManifolds = 0;
    int mostSleeping = 0;
    float fastestPaddle = 0;
    for (int step = 0; step < 600; ++step) {
        bullet.changeAt(step);
        ours.changeAt(step);
        // With zero substeps allowed, Bullet takes exactly one step of the given length, without
        // splitting or saving up time.
        bullet.world.stepSimulation(0.02f, 0, 0.02f);
        ours.world.stepSimulation(0.02f, 0, 0.02f);
        ASSERT_EQ(bullet.objects.size(), ours.objects.size());
        ASSERT_EQ(bullet.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds())
            << "step " << step;
        mostManifolds = std::max(mostManifolds, ours.dispatcher.getNumManifolds());
        fastestPaddle = std::max(fastestPaddle, ours.paddle().getLinearVelocity().length());
        int sleeping = 0;
        for (const auto& object : ours.objects) {
            // Static bodies are left out because Bullet marks them as sleeping when they are
            // added. The paddle cannot count either, as its deactivation is disabled.
            sleeping += object->isInWorld() && !object->isStaticObject() &&
                        object->getActivationState() == ISLAND_SLEEPING;
        }
        mostSleeping = std::max(mostSleeping, sleeping);
        for (std::size_t index = 0; index < ours.objects.size(); ++index) {
            const btRigidBody& expected = *bullet.objects[index];
            const btRigidBody& actual = *ours.objects[index];
            ASSERT_TRUE(sameBits(expected.getWorldTransform(), actual.getWorldTransform()))
                << "object " << index << " at step " << step;
            ASSERT_TRUE(sameBits(expected.getLinearVelocity(), actual.getLinearVelocity()))
                << "object " << index << " at step " << step;
            ASSERT_TRUE(sameBits(expected.getAngularVelocity(), actual.getAngularVelocity()))
                << "object " << index << " at step " << step;
            // Sleep state and island tag are compared too, since a difference there may show in
            // the motion only many steps later.
            ASSERT_EQ(expected.getActivationState(), actual.getActivationState())
                << "object " << index << " at step " << step;
            ASSERT_EQ(expected.getIslandTag(), actual.getIslandTag())
                << "object " << index << " at step " << step;
        }
    }
    // What the level was built to go through.
    EXPECT_GE(mostManifolds, 6) << "crates rest on each other and on the floor";
    EXPECT_GE(mostSleeping, 3) << "the pyramid came to rest";
    // Each move is (0.05, 0, 0.02), about 0.054 long, in 0.02 s: a speed near 2.7. The maximum is
    // kept because the paddle stands still from step 150 on.
    EXPECT_GT(fastestPaddle, 2) << "the paddle's velocity comes from its moves";
}

}  // namespace
}  // namespace wakeline::testing
