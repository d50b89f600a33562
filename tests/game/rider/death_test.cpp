/*
 * Checks what happens when the rider falls, and how the chosen livery reaches the jet skis.
 * DeathAI swaps the rider for a ragdoll at the same pose, throws its bodies, fails the level and
 * hands the camera over; the tests call it directly or let an obstacle contact bring about the
 * fall. The livery tests write SelectedGunIndex to the store before loading, then compare the
 * textures on the four jet-ski renderers. Textures are compared as pointers, which works because
 * loading the same path again yields the same object.
 */
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "game/rider/ragdoll.h"
#include "platform/chase_camera.h"
#include "platform/smooth_follow.h"
#include "tests/game/rider/ragdolls.h"
#include "tests/game/rider/rider_scene.h"

namespace wakeline::testing {
namespace {

class DeathTest : public RiderSceneTest {
  protected:
    // Searches the active scene anew on each call, so it also finds ragdolls spawned since the
    // last one.
    std::vector<GameObject*> ragdolls() { return ragdollsIn(*runtime().scenes().activeScene()); }
};

TEST_F(DeathTest, TheRiderBecomesARagdollThrownAlongTheDirection) {
    loadRider();
    startRide();
    Transform& riderTransform = find("Rig/Pivot/JetSki/Rider").transform();
    // Moving and turning the rig away from the origin makes sure that the ragdoll copies the
    // rider's world pose. The pose is saved before DeathAI, which deactivates the rider.
    find("Rig").transform().setPositionAndRotation({4, 0, 9}, Quaternion::fromEuler(0, 30, 0));
    const Vector3 riderPosition = riderTransform.position();
    const Quaternion riderRotation = riderTransform.rotation();
    const Vector3 up = riderTransform.up();
    const Vector3 direction = Vector3{1, 0, 1}.normalized();

    rider().DeathAI(direction);

    ASSERT_EQ(ragdolls().size(), 1u);
    GameObject& ragdoll = *ragdolls()[0];
    EXPECT_TRUE(rider().IsFall);
    EXPECT_FALSE(find("Rig/Pivot/JetSki/Rider").activeSelf());
    EXPECT_TRUE(game().GameOver) << "the level failed";
    EXPECT_NEAR(Vector3::distance(ragdoll.transform().position(), riderPosition), 0, 1e-4);
    EXPECT_TRUE(
        Quaternion::approximatelyEqual(ragdoll.transform().rotation(), riderRotation, 1e-2f));

    // Every body part leaves along the direction and upwards, whatever its mass.
    int parts = 0;
    // No frame has run since DeathAI, so gravity and joints have not yet changed the velocities.
    // With the rider upright, the expected value is about (5.3, 2.5, 5.3): 7.5 * 0.707 along x and
    // z, plus 2.5 upwards.
    for (Rigidbody* body : ragdoll.getComponentsInChildren<Rigidbody>()) {
        const Vector3 velocity = body->velocity();
        const Vector3 expected = direction * 7.5f + up * 2.5f;
        EXPECT_NEAR(Vector3::distance(velocity, expected), 0, 1e-3) << body->gameObject().name();
        ++parts;
    }
    EXPECT_GE(parts, 10);

    // The camera follows the ragdoll.
    GameObject& camera = find("Camera");
    // Exactly one of the two camera scripts may be on after the fall, or both would steer the same
    // transform.
    EXPECT_FALSE(camera.getComponent<ChaseCamera>()->enabled());
    const SmoothFollow& follow = *camera.getComponent<SmoothFollow>();
    EXPECT_TRUE(follow.enabled());
    EXPECT_EQ(follow.target.get(), ragdoll.getComponent<Ragdoll>()->CameraTarget.get());
    // Two empty handles would also compare equal above, so the target must be shown to exist.
    EXPECT_TRUE(follow.target);
}

TEST_F(DeathTest, TheRagdollWearsTheRidersSkin) {
    loadRider();
    startRide();
    rider().DeathAI({0, 0, 1});
    ASSERT_EQ(ragdolls().size(), 1u);
    const auto riderSkin =
        find("Rig/Pivot/JetSki/Rider/Body").getComponent<SkinnedMeshRenderer>()->sharedMaterial();
    auto* ragdollSkin = ragdolls()[0]->getComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(ragdollSkin, nullptr);
    EXPECT_EQ(ragdollSkin->material()->mainTexture(), riderSkin->mainTexture());
    EXPECT_EQ(ragdollSkin->material()->color(), riderSkin->color());
    // Guards the texture comparison, which two missing textures would pass as well.
    ASSERT_TRUE(riderSkin->mainTexture());
}

TEST_F(DeathTest, ASecondObstacleContactAddsNothing) {
    loadRider("", "", R"(,
      {"name": "Rock", "layer": 9, "position": [0, 1, 0.3],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}]},
      {"name": "Buoy", "layer": 9, "position": [0, 1, 40],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}}]})");
    // The rock overlaps the rider's place, so starting the ride is enough to cause the fall
    // without a call to DeathAI.
    startRide();
    EXPECT_TRUE(rider().IsFall);
    ASSERT_EQ(ragdolls().size(), 1u);
    // Thrown from the rider towards the obstacle (one more step of gravity and joints since).
    const Vector3 direction = (Vector3{0, 1, 0.3f} - Vector3{0, -0.025f, 0}).normalized();
    // The direction is (0, 1.025, 0.3) normalized, about (0, 0.96, 0.281). Times 7.5 plus 2.5
    // upwards, that makes a throw of about (0, 9.70, 2.11). The pelvis stands for the whole body,
    // and the tolerance of 0.5 takes up the step already simulated.
    const Vector3 velocity = ragdolls()[0]
                                 ->transform()
                                 .find("Pelvis")
                                 ->gameObject()
                                 .getComponent<Rigidbody>()
                                 ->velocity();
    EXPECT_LT(Vector3::distance(velocity, direction * 7.5f + Vector3::up() * 2.5f), 0.5f)
        << velocity.x << " " << velocity.y << " " << velocity.z;

    // Brings the rig to the buoy for a second possible contact. The count must stay at one, since
    // a fallen rider may not spawn another ragdoll.
    find("Rig").transform().setPosition({0, 0, 40});
    runFrames(5);
    EXPECT_EQ(ragdolls().size(), 1u);
}

TEST_F(DeathTest, WithoutARagdollTemplateTheRiderRidesOn) {
    // The null overrides the template field. DeathAI must then change nothing at all: marking the
    // fall or failing the level without a ragdoll to show would leave the game half switched over.
    loadRider(R"(, "Ragdoll": null)");
    startRide();
    rider().DeathAI({0, 0, 1});
    EXPECT_FALSE(rider().IsFall);
    EXPECT_TRUE(find("Rig/Pivot/JetSki/Rider").activeSelf());
    EXPECT_FALSE(game().GameOver);
    EXPECT_TRUE(ragdolls().empty());
}

TEST_F(DeathTest, CameraPointTrailsItsTarget) {
    // Despite its name, CameraTarget is the object that gets moved here, and Target is the one it
    // trails.
    loadScene(R"([
      {"name": "Ragdoll", "components": [{"type": "Ragdoll", "fields": {
         "CameraTarget": {"ref": "point"}, "Target": {"ref": "chest"}}}],
       "children": [{"name": "Point", "id": "point"},
                    {"name": "Chest", "id": "chest", "position": [10, 0, 0]}]}])");
    Transform& point = find("Ragdoll/Point").transform();
    float expected = 0;
    for (int frame = 0; frame < 10; ++frame) {
        // The step of 0.02 s is passed explicitly because the expected share depends on it: 2.5 *
        // 0.02 = 0.05. The point goes from 0 to 0.5, then 0.975, then about 1.426, always short of
        // 10.
        runFrames(1, 0.02f);
        expected += (10 - expected) * 2.5f * 0.02f;  // 5 % of the gap per frame at 50 a second
        EXPECT_NEAR(point.position().x, expected, 1e-4) << frame;
    }
}

// The four jet-ski renderers of the rider or the ragdoll, in the livery order.
constexpr const char* jetSkiChildren = R"(,
  {"name": "SkiL", "components": [{"type": "MeshRenderer", "id": "skiL",
     "fields": {"materials": ["materials/rider/jet_ski.json"]}}]},
  {"name": "HandleL", "components": [{"type": "MeshRenderer", "id": "handleL",
     "fields": {"materials": ["materials/rider/jet_ski.json"]}}]},
  {"name": "SkiR", "components": [{"type": "MeshRenderer", "id": "skiR",
     "fields": {"materials": ["materials/rider/jet_ski.json"]}}]},
  {"name": "HandleR", "components": [{"type": "MeshRenderer", "id": "handleR",
     "fields": {"materials": ["materials/rider/jet_ski.json"]}}]})";
// Begins with a comma because it is appended to the rider's existing JSON fields, as
// jetSkiChildren is to the children. The list has three textures, so the valid indices are 0 to 2.
constexpr const char* liveryFields = R"(,
  "GetJetTextures": ["textures/liveries/livery_0.png", "textures/liveries/livery_1.png",
                     "textures/liveries/livery_2.png"],
  "WaterJetSkiL": {"ref": "skiL"}, "WaterJetSkiHandleL": {"ref": "handleL"},
  "WaterJetSkiR": {"ref": "skiR"}, "WaterJetSkiHandleR": {"ref": "handleR"})";

class LiveryTest : public RiderSceneTest {
  protected:
    // Takes the name of a child of the rider and returns the texture that its renderer shows now.
    std::shared_ptr<Texture> paint(const std::string& part) {
        return find("Rig/Pivot/JetSki/Rider/" + part)
            .getComponent<MeshRenderer>()
            ->material()
            ->mainTexture();
    }
};

TEST_F(LiveryTest, JetSkisWearTheSelectedLivery) {
    // The index must be stored before the rider's first frame, which applies it.
    store.setInt("SelectedGunIndex", 2);
    loadRider(liveryFields, jetSkiChildren);
    runFrames(1);
    const auto livery = engine.assets.load<Texture2D>("textures/liveries/livery_2.png");
    for (const char* part : {"SkiL", "HandleL", "SkiR", "HandleR"}) {
        EXPECT_EQ(paint(part), livery) << part;
    }
    store.setInt("SelectedGunIndex", 1);
    // A later change of the index is applied by calling JetTexture, with no frame in between.
    rider().JetTexture();
    EXPECT_EQ(paint("SkiR"), engine.assets.load<Texture2D>("textures/liveries/livery_1.png"));
}

TEST_F(LiveryTest, ASavedLiveryWithoutATextureIsReportedAndKeepsThePaint) {
    // Index 7 lies past the three entries of liveryFields. The rider must keep its paint and
    // report the index instead of reading beyond the list.
    store.setInt("SelectedGunIndex", 7);
    ::testing::internal::CaptureStderr();
    // Loading and the first frame both run under the capture, so the message is caught whichever
    // of them prints it.
    loadRider(liveryFields, jetSkiChildren);
    runFrames(1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("SelectedGunIndex: livery 7 has no texture"), std::string::npos) << said;
    const auto original = engine.assets.load<Texture2D>("textures/liveries/livery_0.png");
    EXPECT_EQ(paint("SkiL"), original);
}

TEST_F(LiveryTest, RagdollPaintsItsOwnJetSkisBeforeItsFirstFrame) {
    // Index 4 is not in liveryFields, and this test does not pass that list, so the ragdoll has to
    // find the texture through its own.
    store.setInt("SelectedGunIndex", 4);
    loadRider();
    startRide();
    rider().DeathAI({0, 0, 1});
    runFrames(1);
    const auto livery = engine.assets.load<Texture2D>("textures/liveries/livery_4.png");
    // Looked up by its exact name at the root of the scene; the four parts are its direct
    // children.
    GameObject* ragdoll = runtime().scenes().activeScene()->findByPath("Ragdoll");
    ASSERT_NE(ragdoll, nullptr);
    for (const char* part :
         {"WaterJetSkiL", "WaterJetSkiHandleL", "WaterJetSkiR", "WaterJetSkiHandleR"}) {
        EXPECT_EQ(ragdoll->transform()
                      .find(part)
                      ->gameObject()
                      .getComponent<MeshRenderer>()
                      ->material()
                      ->mainTexture(),
                  livery)
            << part;
    }
}

}  // namespace
}  // namespace wakeline::testing
