/*
 * These tests run two camera components, ChaseCamera and SmoothFollow, frame by frame against an
 * anchor transform and check where the camera ends up and which way it faces. A test sets the
 * component's fields and the anchor's pose first, then runs either one frame, to check the size or
 * direction of a single step, or enough frames for the camera to settle. Expected values are
 * worked out by hand from the anchor's pose.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "platform/chase_camera.h"
#include "platform/smooth_follow.h"

namespace wakeline {
namespace {

// Seconds per frame; the expected size of a single damped step depends on it.
constexpr float frame = 1.0f / 30;

class CamerasTest : public ::testing::Test {
  protected:
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Test");
    GameObject& camera = scene.createObject("Main Camera");
    Transform& anchor = scene.createObject("Anchor").transform();

    void runFrames(int count) {
        for (int index = 0; index < count; ++index) {
            runtime.runFrame(frame);
        }
    }
};

TEST_F(CamerasTest, ChaseCameraClosesItsDampingShareOfTheGapEachFrame) {
    auto& chase = camera.addComponent<ChaseCamera>();
    chase.positionDamping = 3;
    chase.target = &anchor;
    anchor.setPositionAndRotation({10, 0, 0}, Quaternion::fromEuler(0, 90, 0));
    runFrames(1);
    // One frame closes 3 / 30 of the gap, so the camera moves from 0 to 1. The tolerance is tight
    // enough to tell this from exponential damping, which would give about 0.952.
    EXPECT_NEAR(camera.transform().position().x, 10 * 3 * frame, 1e-4);
    // Each frame leaves nine tenths of the gap, so after 121 frames about 0.00003 of the original
    // 10 is left.
    runFrames(120);
    EXPECT_NEAR(camera.transform().position().x, 10, 1e-3);
    EXPECT_LT(Quaternion::angle(camera.transform().rotation(), anchor.rotation()), 0.1f);
}

TEST_F(CamerasTest, ChaseCameraStandsStillSwitchedOffOrWithoutATarget) {
    auto& chase = camera.addComponent<ChaseCamera>();
    anchor.setPosition({10, 0, 0});
    runFrames(5);
    EXPECT_EQ(camera.transform().position(), Vector3::zero()) << "no target";
    chase.target = &anchor;
    chase.setEnabled(false);
    runFrames(5);
    EXPECT_EQ(camera.transform().position(), Vector3::zero()) << "switched off";
    // A direct call moves the camera at once, even while the component is switched off and no
    // frame runs.
    chase.snapToTarget();
    EXPECT_EQ(camera.transform().position(), (Vector3{10, 0, 0}));
}

// The anchor hangs behind a rig at the origin facing -z, shifted aside and turned away from the
// rig, as a steering anchor swung to full lock is.
struct AimCase {
    const char* what;
    // The name of an object to face, sought beside the anchor under the same parent.
    std::string aimAt;
    Vector3 aimOffset;
    Vector3 expectedPoint;  // what the camera faces once settled (horizontally)
};

// A runtime of its own per case (one runtime at a time), so not the fixture.
TEST(ChaseCameraAimTest, AimedAtASiblingFacesItKeepingTheAnchorsPitchAndRoll) {
    const AimCase cases[] = {
        {"the sibling itself", "JetSki", {}, {0, 0, 0}},
        {"shifted in the rig's frame", "JetSki", {0, 0, 6}, {6, 0, 0}},
        {"no such sibling: as the anchor turns", "Nothing", {}, {}},
    };
    for (const AimCase& test : cases) {
        SCOPED_TRACE(test.what);
        Runtime local;
        Scene& world = local.scenes().loadEmpty("Test");
        Transform& rig = world.createObject("Rig").transform();
        // The rig faces +x, so its local +z offset lies along world +x.
        rig.setPositionAndRotation({}, Quaternion::fromEuler(0, 90, 0));
        world.createObject("JetSki", &rig);
        Transform& cameraAnchor = world.createObject("CameraParent", &rig).transform();
        cameraAnchor.setLocalPosition({9, 5, 28});
        // Rolled, pitched and turned away on purpose. In the world the anchor is at {28, 5, -9}
        // heading 255 degrees, while the rig's origin lies at about 288, so a camera that just
        // copied the anchor's turn would miss by some 33 degrees.
        cameraAnchor.setLocalRotation(Quaternion::fromEuler(12, 165, 12));
        GameObject& viewer = world.createObject("Main Camera");
        auto& chase = viewer.addComponent<ChaseCamera>();
        chase.target = &cameraAnchor;
        chase.aimAt = test.aimAt;
        chase.aimOffset = test.aimOffset;
        // Puts the camera at the anchor straight away; the frames after it must then reach and
        // hold the aim.
        chase.snapToTarget();
        for (int index = 0; index < 120; ++index) {
            local.runFrame(frame);
        }
        const Transform& view = viewer.transform();
        const Quaternion anchorRotation = cameraAnchor.rotation();
        // With no object of that name the camera takes the anchor's whole rotation, and
        // expectedPoint is not used.
        if (test.aimAt == "Nothing") {
            EXPECT_LT(Quaternion::angle(view.rotation(), anchorRotation), 0.1f);
            continue;
        }
        const Vector3 toPoint = test.expectedPoint - view.position();
        const Vector3 facing = view.forward();
        const float flatDistance = Vector3{toPoint.x, 0, toPoint.z}.length();
        // The cross product in the ground plane is zero when the camera's heading and the line to
        // the point are parallel. That is also true with the point directly behind, which is why
        // the sign of the dot product is checked as well.
        const float cross = facing.x * toPoint.z - facing.z * toPoint.x;
        EXPECT_NEAR(cross / flatDistance, 0, 1e-3f)
            << "the point lies straight ahead, seen from above";
        EXPECT_GT(facing.x * toPoint.x + facing.z * toPoint.z, 0) << "in front, not behind";
        // The height of the forward vector depends on pitch but not on heading, so it can be
        // compared although the two face different ways. The same goes for the up vector below,
        // which also takes in the roll.
        EXPECT_NEAR(facing.y, (anchorRotation * Vector3::forward()).y, 1e-3f) << "same pitch";
        EXPECT_NEAR(view.up().y, cameraAnchor.up().y, 1e-3f) << "same tilt of the horizon";
    }
}

TEST_F(CamerasTest, SmoothFollowSettlesBehindAndAboveLookingAtTheTarget) {
    auto& follow = camera.addComponent<SmoothFollow>();
    follow.target = &anchor;
    follow.distance = 8;
    follow.height = 3;
    anchor.setPositionAndRotation({4, 1, 2}, Quaternion::fromEuler(0, 90, 0));
    runFrames(300);
    const Vector3 position = camera.transform().position();
    // Heading 90 degrees: behind the target is towards -x.
    EXPECT_NEAR(position.x, 4 - 8, 1e-2);
    // The height counts from the target's own y, not from the ground.
    EXPECT_NEAR(position.y, 1 + 3, 1e-2);
    EXPECT_NEAR(position.z, 2, 1e-2);
    const Vector3 towardTarget = (anchor.position() - position).normalized();
    // A dot product above 0.9999 means less than about 0.8 degrees off. The camera looks at the
    // target itself, so here it tilts down by about 20 degrees.
    EXPECT_GT(Vector3::dot(camera.transform().forward(), towardTarget), 0.9999f);
}

TEST_F(CamerasTest, SmoothFollowTurnsTheShortWayRound) {
    auto& follow = camera.addComponent<SmoothFollow>();
    follow.target = &anchor;
    follow.height = 0;
    // The follow starts from the camera's present heading, so the turn is set up on the camera
    // itself.
    camera.transform().setRotation(Quaternion::fromEuler(0, 170, 0));
    anchor.setRotation(Quaternion::fromEuler(0, -170, 0));
    runFrames(1);
    // From 170 towards -170 is +20 degrees through 180, not -340.
    const Vector3 behind = anchor.position() - camera.transform().position();
    // The camera stays behind the target, so the line from camera to anchor gives its heading.
    // atan2 jumps from 180 to -180, so the accepted range, 170 to 185 degrees, needs two
    // comparisons. A turn the long way round would drop below 170 and fail.
    const float heading = std::atan2(behind.x, behind.z) * 180 / 3.14159265f;
    EXPECT_TRUE(heading > 170 || heading < -175) << heading;
}

}  // namespace
}  // namespace wakeline
