/*
 * Loads the templates that the game ships for riders, the ragdoll and world pieces, and checks
 * that the parts and references the game code relies on are in place. A test builds a scene from
 * templates, runs at least one frame so that values set at the start are filled in, then inspects
 * components. Only the ragdoll test lets physics run on for some seconds. A failure here usually
 * points to a template's content, so the messages mostly name the rider or the part concerned.
 */
#include "engine/physics/character_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/flow/stack_handler.h"
#include "game/flow/ui_position.h"
#include "game/rider/hit_detection.h"
#include "game/rider/ragdoll.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

// The game's own rider, ragdoll and world templates, loaded strictly as the game scene loads them.
using RiderContentTest = RiderSceneTest;

TEST_F(RiderContentTest, EveryRiderModelCarriesWhatTheRiderNeeds) {
    std::string objects = "[";
    for (int skin = 0; skin < 6; ++skin) {
        // Writes six root objects, Skin0 to Skin5, with a comma before all but the first. They
        // stand 10 units apart, from x = 0 to x = 50, so that the riders do not get into each
        // other's colliders.
        objects += std::string(skin ? "," : "") + R"({"template": "templates/riders/rider_)" +
                   std::to_string(skin) + R"(.json", "name": "Skin)" + std::to_string(skin) +
                   R"(", "position": [)" + std::to_string(skin * 10) + R"(, 0, 0]})";
    }
    loadScene(objects + "]");
    runFrames(1);
    for (int skin = 0; skin < 6; ++skin) {
        const std::string root = "Skin" + std::to_string(skin);
        // The path is part of what is checked: the rider must sit under a JetSki child of the
        // template's root in all six models.
        const AnimationHandler& rider = component<AnimationHandler>(root + "/JetSki/Rider");
        EXPECT_TRUE(rider.m_Animator) << root;
        EXPECT_TRUE(rider.EndPoint) << root;
        EXPECT_TRUE(rider.Ragdoll) << root;
        EXPECT_TRUE(rider.JumpSource) << root;
        EXPECT_EQ(rider.JumpClip.size(), 3u) << root;
        EXPECT_EQ(rider.GetJetTextures.size(), 5u) << "five liveries";
        EXPECT_TRUE(rider.WaterJetSkiL && rider.WaterJetSkiHandleL && rider.WaterJetSkiR &&
                    rider.WaterJetSkiHandleR)
            << root;
        // Asserted before use, since the next check follows the reference. With six riders in one
        // scene, that check also shows that a rider is tied to the floater on its own jet ski and
        // not to a neighbour's.
        ASSERT_TRUE(rider.Float) << root;
        EXPECT_EQ(&rider.Float->gameObject(), &find(root + "/JetSki"));
        EXPECT_FALSE(rider.LoopParticle.empty());
        EXPECT_FALSE(rider.SmokeWhiteParticle.empty());
        // The size is asserted because the next line reads the first entry.
        ASSERT_EQ(rider.JumpParticle.size(), 1u);
        EXPECT_TRUE(rider.JumpParticle[0]);
        EXPECT_NE(find(root).getComponentInChildren<SkinnedMeshRenderer>(), nullptr);

        const GameObject& riderObject = rider.gameObject();
        // The rider is moved by code, not by forces, so its body has to be kinematic.
        EXPECT_TRUE(riderObject.getComponent<Rigidbody>()->isKinematic());
        int heads = 0;
        int zones = 0;
        for (const HitDetection* zone : riderObject.getComponentsInChildren<HitDetection>()) {
            ++zones;
            // Exactly one zone may be the head, and at least three zones must exist with the head
            // counted in. The head's radius of 0.125 is the size that the slide test expects to
            // shrink from and return to.
            if (zone->Head) {
                ++heads;
                const SphereCollider* sphere = zone->gameObject().getComponent<SphereCollider>();
                ASSERT_NE(sphere, nullptr);
                EXPECT_FLOAT_EQ(sphere->radius(), 0.125f);
            }
        }
        EXPECT_EQ(heads, 1) << root;
        EXPECT_GE(zones, 3) << root;
    }
}

TEST_F(RiderContentTest, RagdollHasJointedBodyPartsAndItsOwnJetSkis) {
    loadScene(R"([{"template": "templates/ragdoll.json", "name": "Ragdoll"}])");
    runFrames(1);
    const Ragdoll& ragdoll = component<Ragdoll>("Ragdoll");
    EXPECT_TRUE(ragdoll.CameraTarget);
    EXPECT_TRUE(ragdoll.Target);
    EXPECT_EQ(ragdoll.GetJetTextures.size(), 5u);
    EXPECT_TRUE(ragdoll.WaterJetSkiL && ragdoll.WaterJetSkiHandleL && ragdoll.WaterJetSkiR &&
                ragdoll.WaterJetSkiHandleR);
    const auto bodies = find("Ragdoll").getComponentsInChildren<Rigidbody>();
    // Lower bounds only, so a template with more bodies or joints still passes.
    EXPECT_GE(bodies.size(), 10u);
    const auto joints = find("Ragdoll").getComponentsInChildren<Joint>();
    EXPECT_GE(joints.size(), 10u);
    for (const Joint* joint : joints) {
        // A joint with no connected body would not hold two parts of the ragdoll together.
        EXPECT_TRUE(joint->connectedBody) << joint->gameObject().name();
    }
    EXPECT_NE(find("Ragdoll").getComponentInChildren<SkinnedMeshRenderer>(), nullptr);
    // Thrown into the water it stays in one piece and ends up floating.
    runFrames(30 * 8);
    const Vector3 chest = find("Ragdoll/Chest").transform().position();
    const Vector3 pelvis = find("Ragdoll/Pelvis").transform().position();
    // A chest less than 0.6 from the pelvis shows that the joints held. The pelvis between -2 and
    // 1 shows that the body neither sank away nor was flung upwards.
    EXPECT_LT(Vector3::distance(chest, pelvis), 0.6f);
    EXPECT_GT(pelvis.y, -2);
    EXPECT_LT(pelvis.y, 1);
}

TEST_F(RiderContentTest, WorldPiecesLoadOnTheirLayers) {
    loadScene(R"([
      {"template": "templates/world/stack.json", "name": "Stack"},
      {"template": "templates/world/ramp.json", "name": "Ramp"},
      {"template": "templates/world/buoy.json", "name": "Buoy"},
      {"template": "templates/world/rock.json", "name": "Rock"},
      {"template": "templates/world/beach_ball.json", "name": "Ball"},
      {"template": "templates/world/float_crate.json", "name": "Crate"},
      {"template": "templates/world/tutorial_trigger.json", "name": "Trigger"},
      {"template": "templates/world/splash.json", "name": "Splash"},
      {"template": "templates/world/performance_counter.json", "name": "FrameTime"}])");
    runFrames(1);
    // Layer 9 is the one whose contact throws the rider in the hit zone tests, so buoy and rock
    // must be on it. The beach ball is on layer 10 and must stay off it.
    EXPECT_EQ(find("Buoy").layer(), 9);
    EXPECT_EQ(find("Rock").layer(), 9);
    EXPECT_EQ(find("Ball").layer(), 10);
    // These two flags choose the floater's start: an obstacle draws a small amplitude of its own,
    // a beach ball a random orientation.
    EXPECT_TRUE(component<Floater>("Buoy").Obstacle);
    EXPECT_TRUE(component<Floater>("Ball").BeachBall);
    const StackHandler& stack = component<StackHandler>("Stack");
    // Asserted first because the check below goes through the reference to reach the image's
    // object.
    ASSERT_TRUE(stack.UIImage);
    EXPECT_NE(stack.UIImage->gameObject().getComponent<UIPosition>(), nullptr)
        << "no coin is credited without it";
    EXPECT_FALSE(find("FrameTime").activeSelf()) << "hidden unless asked for";
}

}  // namespace
}  // namespace wakeline::testing
