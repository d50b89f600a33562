#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/rider/field_of_view.h"
#include "game/rider/ragdoll.h"
#include "game/rider/shark.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

// The rider's small level with one shark from the shipped template. The rider stands at the
// origin facing +z; its hit zones rise from about 0 to 1.8 units above it.
class SharkTest : public RiderSceneTest {
  protected:
    // Places the shark at position (its hazard's root stays at the origin, so the shark's local
    // and world placements agree) with a yaw about the vertical; it swims at speed.
    void loadShark(Vector3 position, float yawDegrees, float speed = 0) {
        loadRider("", "", R"(, {"name": "Hazard", "template": "templates/hazards/shark.json"})");
        sharkTransform().setPositionAndRotation(position, Quaternion::fromEuler(0, yawDegrees, 0));
        shark().Speed = speed;
    }
    Shark& shark() { return component<Shark>("Hazard/Shark"); }
    Transform& sharkTransform() { return find("Hazard/Shark").transform(); }
    Transform& granade() { return find("Hazard/Granade").transform(); }
    Animator& sharkAnimator() { return component<Animator>("Hazard/Shark"); }
    float yaw() { return sharkTransform().eulerAngles().y; }
    float working(const char* name) {
        nlohmann::json state;
        shark().reportState(state);
        return state[name].get<float>();
    }
    // Runs frames until the shark has seen the rider (at most 2 s).
    void runUntilAttack() {
        for (int frame = 0; frame < 60 && !shark().IsAttack; ++frame) {
            runFrames(1);
        }
        ASSERT_TRUE(shark().IsAttack) << "the shark never saw the rider";
    }
};

TEST_F(SharkTest, BeforeTheLevelRunsItNeitherSwimsLooksNorAttacks) {
    loadShark({0, 0, 4}, 180, 3);  // facing the rider, well within reach
    runFrames(200);                // past any idle interval and many scans
    EXPECT_FALSE(shark().Target);
    EXPECT_FALSE(shark().IsAttack);
    EXPECT_EQ(shark().CurrentTime, 0);
    EXPECT_EQ(sharkAnimator().currentStateName(), "Swim");
    EXPECT_NEAR(Vector3::distance(sharkTransform().position(), {0, 0, 4}), 0, 1e-5);
    EXPECT_FALSE(rider().IsFall);
}

TEST_F(SharkTest, SwimsAlongItsForwardAxisEveryPhysicsStepWhileTheLevelRuns) {
    loadShark({10, 0, 10}, 90, 3);  // facing +x, away from the rider
    startRide();
    const Vector3 before = sharkTransform().position();
    runFrames(30);  // one second: 50 physics steps of 0.02 s
    EXPECT_NEAR(sharkTransform().position().x - before.x, 3.0f, 1e-3);
    EXPECT_NEAR(sharkTransform().position().z, before.z, 1e-4);

    runtime().setTimeScale(0);
    const Vector3 frozen = sharkTransform().position();
    runFrames(30);
    EXPECT_EQ(sharkTransform().position(), frozen) << "no physics step at time scale 0";
}

TEST_F(SharkTest, FindsTheRiderOnlyOnceTheLevelRuns) {
    loadShark({10, 0, 10}, 90);
    runFrames(3);
    EXPECT_FALSE(shark().Target);
    game().StartGame = true;
    runFrames(1);
    EXPECT_EQ(shark().Target.get(), &find("Rig/Pivot/JetSki/Rider").transform());
    EXPECT_EQ(shark().Distance, 0) << "the frame that finds the rider measures nothing";
    runFrames(1);
    EXPECT_NEAR(shark().Distance, std::sqrt(200.0f), 1e-3);
}

TEST_F(SharkTest, IdleAttackAnimationComesAfterTheIntervalOfGameTime) {
    // At half speed the interval takes twice as long in real time: it counts frame time.
    for (float timeScale : {1.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        loadShark({10, 0, 10}, 90);  // looking away
        runtime().setTimeScale(timeScale);
        startRide();  // finds the rider
        const float interval = shark().RandomTime;
        EXPECT_TRUE(interval == 3 || interval == 4 || interval == 5) << interval;
        const double started = runtime().time().time;
        // The interval ends in the frame that starts the next one from 0.
        float previous = shark().CurrentTime;
        while (shark().CurrentTime >= previous && runtime().time().time - started < 10) {
            previous = shark().CurrentTime;
            runFrames(1);
        }
        const double idled = runtime().time().time - started;
        const double frame = timeScale / 30.0;
        EXPECT_GE(idled, interval);
        EXPECT_LE(idled, interval + 2 * frame + 1e-6);
        EXPECT_EQ(shark().CurrentTime, 0);
        runFrames(3);  // past the crossfade
        EXPECT_EQ(sharkAnimator().currentStateName(), "Attack");
        EXPECT_GE(shark().RandomTime, 2);
        EXPECT_LE(shark().RandomTime, 7);
        EXPECT_EQ(shark().RandomTime, std::floor(shark().RandomTime));
        EXPECT_FALSE(shark().IsAttack);
        runtime().setTimeScale(1);
    }
}

TEST_F(SharkTest, FirstIntervalsCoverThreeToFiveSeconds) {
    std::set<float> intervals;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        runtime().random().setSeed(seed);
        loadShark({10, 0, 10}, 90);
        runFrames(1);
        intervals.insert(shark().RandomTime);
    }
    EXPECT_EQ(intervals, (std::set<float>{3, 4, 5}));
}

TEST_F(SharkTest, SeenFromSixUnitsItTurnsOnceAndThrowsNothingButStillKillsUpClose) {
    // 30 degrees off the line to the rider, inside its 80 degree cone.
    loadShark({0, 0.5, 6}, 210);
    const Vector3 granadeAt = granade().position();
    startRide();
    runUntilAttack();
    // Half-way (15 x 1/30) from 210 towards 180 degrees, in the frame of the sighting only.
    EXPECT_NEAR(yaw(), 195, 0.5);
    runFrames(30);
    EXPECT_NEAR(yaw(), 195, 0.5);
    EXPECT_NEAR(Vector3::distance(granade().position(), granadeAt), 0, 1e-5) << "no throw";
    EXPECT_FALSE(rider().IsFall);

    sharkTransform().setPosition({0, 0.5, 1.5});
    const Vector3 sharkForward = sharkTransform().forward();
    const Vector3 riderUp = find("Rig/Pivot/JetSki/Rider").transform().up();
    runFrames(1);
    EXPECT_TRUE(rider().IsFall) << "knocked off within 2 units";
    EXPECT_TRUE(game().GameOver);
    // Thrown along the shark's heading, not towards the shark.
    const Rigidbody* part = nullptr;
    for (Transform* root : runtime().scenes().activeScene()->roots()) {
        if (root->gameObject().getComponent<Ragdoll>() != nullptr) {
            part = root->gameObject().getComponentInChildren<Rigidbody>();
        }
    }
    ASSERT_NE(part, nullptr) << "no ragdoll";
    const Vector3 thrown =
        sharkForward * AnimationHandler::throwSpeed + riderUp * AnimationHandler::throwLift;
    EXPECT_NEAR(Vector3::distance(part->velocity(), thrown), 0, 0.05f);
    runFrames(2);  // 0.067 s: not yet gone
    EXPECT_NEAR(sharkTransform().localPosition().y, 0.5f, 1e-5);
    runFrames(1);
    EXPECT_EQ(sharkTransform().localPosition(), (Vector3{0, -74.5f, 1.5f})) << "dived away";
}

TEST_F(SharkTest, ThrowsOnABallisticArcFromFourUnits) {
    loadShark({0, 0, 4}, 180);
    startRide();
    runUntilAttack();
    runFrames(1);  // the throw sets off in the frame after the sighting
    // d = 4, 45 degrees, g = 9.8: launch speed sqrt(39.2) = 6.26, both parts 4.43, 0.90 s.
    EXPECT_NEAR(working("Vx"), 4.427f, 2e-3);
    EXPECT_NEAR(working("Vy"), 4.427f, 2e-3);
    EXPECT_NEAR(working("flightDuration"), 0.9035f, 1e-3);
    shark().Speed = 0.5f;  // the shark swims on; what it threw flies on its own

    const Transform& target = find("Rig/Pivot/JetSki/Rider").transform();
    float highest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        highest = std::max(highest, granade().position().y);
        runFrames(1);
    }
    // Peak Vy^2 / 2g = 1 unit; the flight ends as it comes within 1 unit of the rider, and the
    // projectile stays where it stopped.
    EXPECT_NEAR(highest, 1.0f, 0.08f);
    const float distance = Vector3::distance(granade().position(), target.position());
    EXPECT_LT(distance, 1);
    EXPECT_GT(distance, 0.8f);
    EXPECT_LT(working("elapse_time"), working("flightDuration"));
    const Vector3 stopped = granade().position();
    const Vector3 sharkBefore = sharkTransform().position();
    runFrames(10);
    EXPECT_EQ(granade().position(), stopped);
    EXPECT_LT(sharkTransform().position().z, sharkBefore.z - 0.1f);
    EXPECT_FALSE(rider().IsFall) << "it stops short of the rider's hit zones";
}

TEST_F(SharkTest, AfterTheRiderHasFallenAnAttackingSharkSwimsOnHarmlessly) {
    loadShark({0, 0, 1.5}, 180, 3);
    startRide();
    shark().IsAttack = true;
    game().GameOver = true;
    const float startZ = sharkTransform().position().z;
    runFrames(15);
    EXPECT_FALSE(rider().IsFall);
    EXPECT_LT(sharkTransform().position().z, startZ - 1) << "keeps swimming";
    EXPECT_NEAR(sharkTransform().position().y, 0, 1e-5) << "no dive";
}

TEST_F(SharkTest, AnImpossibleLaunchAngleThrowsNothing) {
    for (float angle : {0.0f, 90.0f, -20.0f}) {
        SCOPED_TRACE(angle);
        loadShark({0, 0, 4}, 180);
        shark().FiringAngle = angle;
        const Vector3 granadeAt = granade().position();
        ::testing::internal::CaptureStderr();
        startRide();
        runUntilAttack();
        runFrames(30);
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("FiringAngle"), std::string::npos) << message;
        EXPECT_NEAR(Vector3::distance(granade().position(), granadeAt), 0, 1e-5);
        EXPECT_TRUE(std::isfinite(working("Vx")) && std::isfinite(working("Vy")));
    }
}

TEST_F(SharkTest, TheProjectileThrowsTheRiderOffWhenItMeetsAHitZone) {
    loadShark({10, 0, 10}, 90);
    startRide();
    granade().setPosition(find("Rig/Pivot/JetSki/Rider/TorsoZone").transform().position());
    runFrames(2);  // seen by the physics world at the next step
    EXPECT_TRUE(rider().IsFall) << "the projectile is an obstacle";
}

}  // namespace
}  // namespace wakeline::testing
