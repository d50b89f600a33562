/*
 * Sends the rider's body zones into coin stacks, obstacles and ramps and reads the flags that the
 * contacts set. A test loads the rider with extra objects given as a JSON fragment, which starts
 * with a comma because it continues a list. It then runs a frame so that the physics step can
 * report the overlaps, and looks at the rider, the game and the object that was touched. The ramp
 * tests start the ride first and then move the rig or the ramp by hand, so that a zone enters or
 * leaves in a chosen frame.
 */
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/image.h"
#include "game/flow/stack_handler.h"
#include "game/rider/hit_detection.h"
#include "game/rider/ramp.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

class HitZoneTest : public RiderSceneTest {
  protected:
    Transform& rig() { return find("Rig").transform(); }
    SphereCollider& headSphere() {
        return component<SphereCollider>("Rig/Pivot/JetSki/Rider/HeadZone");
    }
    // Counts the canvas's direct children only, so the inactive template, which stands at the
    // scene's root under the same name, is left out.
    int coinImages() {
        int count = 0;
        for (Transform* child : find("Canvas").transform().children()) {
            count += child->gameObject().name() == "CoinImage";
        }
        return count;
    }
};

// A stack of coins, the coin image template it turns into, and the coin counter it flies to.
constexpr const char* stackAt = R"(,
  {"name": "CoinImage", "id": "coinImage", "active": false, "components": [
     {"type": "RectTransform"}, {"type": "Image"}]},
  {"name": "Stack", "position": [0, 1.2, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [0.8, 1.2, 0.8]}},
     {"type": "StackHandler", "fields": {"UIImage": {"ref": "coinImage"}}}]})";

TEST_F(HitZoneTest, HeadZoneShrinksWhileTheRiderSlides) {
    loadRider();
    startRide();
    EXPECT_FLOAT_EQ(headSphere().radius(), 0.125f);
    // The call itself is not what is measured: the radius is read after one more frame, and the
    // same holds for SetIdle.
    rider().SetSlide();
    runFrames(1);
    EXPECT_FLOAT_EQ(headSphere().radius(), 0.06f) << "in the first frame of the slide";
    rider().SetIdle();
    runFrames(1);
    EXPECT_FLOAT_EQ(headSphere().radius(), 0.125f) << "in the first frame after SetIdle";
}

TEST_F(HitZoneTest, TwoZonesOnOneStackMakeOneCoin) {
    loadRider("", "", stackAt);
    runFrames(1);  // both zones and the rider's own box overlap the stack in the first step
    // The flag is up after the first frame, but the coin comes later: three frames of 1/30 s are
    // 0.1 s, past the 0.05 s wait. By then the stack has left the scene, so this reference must
    // not be used after the next run.
    const StackHandler& stack = component<StackHandler>("Stack");
    EXPECT_TRUE(stack.TempSpawn);
    runFrames(3);  // past 0.05 s of real time
    EXPECT_EQ(runtime().scenes().activeScene()->findByPath("Stack"), nullptr);
    EXPECT_EQ(coinImages(), 1) << "the coin image goes under the interface canvas";
}

TEST_F(HitZoneTest, ObstacleContactThrowsTheRiderTowardsIt) {
    loadRider("", "", R"(,
      {"name": "Buoy", "layer": 9, "position": [0.3, 1.65, 0.1],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}]})");
    runFrames(1);
    EXPECT_TRUE(rider().IsFall);
    EXPECT_FALSE(find("Rig/Pivot/JetSki/Rider").activeSelf());
    EXPECT_TRUE(game().GameOver);
    // Looked up as a pointer because the ragdoll exists only if the contact created it. A missing
    // one then fails the assertion below.
    GameObject* ragdoll = runtime().scenes().activeScene()->findByPath("Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
}

TEST_F(HitZoneTest, ZoneOutsideAnyRiderNeverKills) {
    // The rock is on layer 9 like the buoy that kills above, and its centre is 0.2 from the stray
    // zone's. What differs is that the zone has no rider above it, and the real rider is 20 units
    // away.
    loadRider("", "", R"(,
      {"name": "Stray", "position": [20, 0, 0], "components": [
         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
         {"type": "SphereCollider"}, {"type": "HitDetection"}]},
      {"name": "Rock", "layer": 9, "position": [20, 0, 0.2],
       "components": [{"type": "SphereCollider"}]})");
    runFrames(3);
    EXPECT_FALSE(rider().IsFall);
    EXPECT_FALSE(game().GameOver);
}

TEST_F(HitZoneTest, StackOnTheObstacleLayerIsCollectedAndKills) {
    loadRider("", "", R"(,
      {"name": "CoinImage", "id": "coinImage", "active": false, "components": [
         {"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Stack", "layer": 9, "position": [0, 1.75, 0.05], "components": [
         {"type": "SphereCollider", "fields": {"radius": 0.12}},
         {"type": "StackHandler", "fields": {"UIImage": {"ref": "coinImage"}}}]})");
    // One step has to do both: mark the stack as collected and throw the rider. Neither reaction
    // may keep the other from happening.
    runFrames(1);
    EXPECT_TRUE(component<StackHandler>("Stack").TempSpawn);
    EXPECT_TRUE(rider().IsFall);
    runFrames(3);
    EXPECT_EQ(coinImages(), 1) << "the stack still pays out after the fall";
}

TEST_F(HitZoneTest, RampLaunchesOnTheFirstTouchAndFlipsOnTheFirstLeave) {
    loadRider("", "", R"(,
      {"name": "Ramp", "position": [0, 0, 10], "components": [
         {"type": "BoxCollider", "fields": {"center": [0, 2, 0], "size": [3, 6, 4]}},
         {"type": "Ramp"}]})");
    startRide();
    const Ramp& ramp = component<Ramp>("Ramp");
    // The ramp's JSON names no rider, so this reference must have been filled in at run time.
    EXPECT_EQ(ramp.Targetplayer.get(), &rider()) << "the rider under the level's rig";
    // The second round shows that leaving the ramp arms it again: a latch left set would fail the
    // check after the first round or block the next launch.
    for (int launch = 0; launch < 2; ++launch) {
        rig().setPosition({0, 0, 10});
        runFrames(1);
        EXPECT_TRUE(ramp.IsTrigger) << launch;
        EXPECT_TRUE(rider().Parabola);
        EXPECT_TRUE(rider().OnRamp);
        EXPECT_FALSE(animator().getBool("IsDive"));

        // The torso zone leaves (the head still touches): the flip fires at once.
        rig().setPosition({0, 0, 20});
        runFrames(1);
        EXPECT_FALSE(ramp.IsTrigger) << launch;
        EXPECT_FALSE(rider().OnRamp);
        EXPECT_TRUE(rider().Parabola) << "airborne until the animation calls ResetParabola";
        EXPECT_TRUE(animator().getBool("IsDive"));
        // Away from the ramp the flip and its landing play out before the next launch.
        rig().setPosition({0, 0, -20});
        // 90 frames are 3 s, enough for the flip to end, clear Parabola and bring the animator
        // back to Riding. Otherwise the next round would start in mid-air.
        runFrames(90);
        EXPECT_FALSE(rider().Parabola);
        EXPECT_EQ(animator().currentStateName(0), "Riding");
    }
}

TEST_F(HitZoneTest, SeveralZonesOnARampLatchOnceAndTheFirstToLeaveFires) {
    // The slab is 0.6 thick around a height of 1.2, so it spans 0.9 to 1.5 at first. With the ramp
    // at 0.45 it spans 1.35 to 1.95, and at 0.9 it spans 1.8 to 2.4. These heights decide which
    // zones touch it.
    loadRider("", "", R"(,
      {"name": "Ramp", "position": [0, 0, 10], "components": [
         {"type": "BoxCollider", "fields": {"center": [0, 1.2, 0], "size": [3, 0.6, 4]}},
         {"type": "Ramp"}]})");
    startRide();
    // Only the torso zone and the rider's own box reach the ramp's slab.
    rig().setPosition({0, 0, 10});
    runFrames(1);
    ASSERT_TRUE(component<Ramp>("Ramp").IsTrigger);
    // Lower the ramp so the head zone enters as well: no second launch.
    find("Ramp").transform().setPosition({0, 0.45f, 10});
    // Read before the frame in which the head zone enters, since a value read afterwards would
    // only be compared with itself.
    const float flip = animator().getFloat("FlipID");
    runFrames(1);
    EXPECT_FLOAT_EQ(animator().getFloat("FlipID"), flip);
    EXPECT_TRUE(rider().OnRamp);
    // Lift it so only the head still touches: the torso zone leaving fires the flip.
    find("Ramp").transform().setPosition({0, 0.9f, 10});
    runFrames(1);
    // One zone leaving is enough to end the ramp: OnRamp and the latch are cleared and the dive
    // begins without waiting for the others.
    EXPECT_FALSE(rider().OnRamp);
    EXPECT_TRUE(animator().getBool("IsDive"));
    EXPECT_FALSE(component<Ramp>("Ramp").IsTrigger);
}

}  // namespace
}  // namespace wakeline::testing
