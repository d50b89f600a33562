/*
 * Checks how a camera turns world points into screen points and rays and back, and which camera
 * counts as the main one. Expected pixels are worked out by hand from a simple screen and field of
 * view; where that is awkward, the camera's own functions are checked against each other or
 * against a newly made camera. Screen points have their origin at the lower left and carry the
 * depth along the view in z.
 */
#include "engine/render/camera.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/math/vector4.h"
#include "tests/engine/render/render_fixture.h"

namespace wakeline::testing {
namespace {

// Serves for pixels as well as world units.
constexpr float tolerance = 1e-3f;

void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A 1000 x 500 screen and a 90 degree camera: at distance d the picture spans 2d high, 4d wide.
class CameraTest : public RenderFixture {
  protected:
    // Set before any camera is made; the hand-worked pixels below depend on this size and its
    // aspect of 2.
    CameraTest() { engine.runtime.setScreenSize(1000, 500); }

    // Adds a new object with a camera to the scene and returns a reference that lasts as long as
    // that object. Earlier cameras stay in the scene, which does no harm, since each projects from
    // its own transform.
    Camera& makeCamera(Vector3 position, Vector3 eulerDegrees, const std::string& name = "Cam") {
        GameObject& object = scene().createObject(name);
        object.transform().setPosition(position);
        object.transform().setLocalEulerAngles(eulerDegrees);
        Camera& camera = object.addComponent<Camera>();
        // Half of 90 degrees has a tangent of 1, which makes the half height of the picture equal
        // to the distance.
        camera.fieldOfView = 90;
        return camera;
    }
};

TEST_F(CameraTest, WorldPointsLandOnKnownPixels) {
    struct Case {
        const char* what;
        Vector3 cameraPosition;
        Vector3 cameraEuler;
        Vector3 world;
        Vector3 screen;
    };
    // At distance 10 the half width is 20 and the half height 10. The point (-10, -5, 10)
    // therefore lies halfway to the left and lower edges: (1 - 0.5) / 2 x 1000 = 250 and (1 - 0.5)
    // / 2 x 500 = 125. Behind the camera the division is by -10, which flips both signs, so (10,
    // 5, -10) lands on the same pixel with z = -10.
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {500, 250, 10}},
        {"right edge", {0, 0, 0}, {0, 0, 0}, {20, 0, 10}, {1000, 250, 10}},
        {"top edge", {0, 0, 0}, {0, 0, 0}, {0, 10, 10}, {500, 500, 10}},
        {"lower left quarter", {0, 0, 0}, {0, 0, 0}, {-10, -5, 10}, {250, 125, 10}},
        {"behind: mirrored, negative z", {0, 0, 0}, {0, 0, 0}, {10, 5, -10}, {250, 125, -10}},
        {"moved camera", {3, 4, -10}, {0, 0, 0}, {3, 4, 0}, {500, 250, 10}},
        {"looking down", {0, 5, 0}, {90, 0, 0}, {0, 0, 0}, {500, 250, 5}},
        {"looking down, screen up is +z", {0, 5, 0}, {90, 0, 0}, {0, 0, 5}, {500, 500, 5}},
        {"turned right, looks along +x", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {500, 250, 10}},
        {"turned right, screen right is -z", {0, 0, 0}, {0, 90, 0}, {10, 0, -10}, {750, 250, 10}},
    };
    for (const Case& testCase : cases) {
        const Camera& camera = makeCamera(testCase.cameraPosition, testCase.cameraEuler);
        expectNear(camera.worldToScreenPoint(testCase.world), testCase.screen, testCase.what);
    }
}

TEST_F(CameraTest, APointInTheCamerasPlaneStaysFinite) {
    const Camera& camera = makeCamera({0, 0, 0}, {0, 0, 0});
    // The depth is zero here, so a plain division by it would give infinity. Only finite values
    // are asked for, not particular pixels.
    const Vector3 screen = camera.worldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
    EXPECT_EQ(screen.z, 0);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    const Camera& camera = makeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FLOAT_EQ(camera.aspect(), 2);
    // The camera already exists and has answered once, so the aspect must be read anew and not
    // kept from the first call.
    engine.runtime.setScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
    // Portrait: the height still spans 2d at distance d, the width 2d x aspect.
    expectNear(camera.worldToScreenPoint({10 * 1080.0f / 1920.0f, 10, 10}), {1080, 1920, 10},
               "portrait corner");
}

// Screen points, rays and the matrices the desktop draws with agree with each other.
TEST_F(CameraTest, ScreenPointsRaysAndMatricesAgree) {
    // Turned about all three axes, so that a wrong order of rotations or a swapped sign cannot
    // cancel out. The points below all lie in front of it.
    const Camera& camera = makeCamera({1, 2, -3}, {20, -35, 10});
    const Vector3 points[] = {{0, 0, 5}, {4, -2, 9}, {-6, 3, 20}, {1, 2, 0.5f}};
    for (const Vector3& world : points) {
        const Vector3 screen = camera.worldToScreenPoint(world);
        const std::string what = std::to_string(world.x) + ", " + std::to_string(world.y) + ", " +
                                 std::to_string(world.z);
        // Works only because z of the screen point keeps the depth; x and y alone would fix no
        // more than a ray.
        expectNear(camera.screenToWorldPoint(screen), world, "back to the world: " + what);

        const Ray ray = camera.screenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(ray.direction.length(), 1, 1e-5f);
        const Vector3 toPoint = world - ray.origin;
        // The distance along the ray to the spot nearest the point, which holds because the
        // direction has length 1. If the ray passes through the point, that spot is the point
        // itself.
        const float along = Vector3::dot(toPoint, ray.direction);
        expectNear(ray.getPoint(along), world, "on the ray: " + what);

        const Vector4 clip = camera.projectionMatrix() *
                             Vector4::point(camera.worldToCameraMatrix().multiplyPoint3x4(world));
        // After division by w the picture spans -1 to 1, which is moved to 0 to 2, halved and
        // scaled to pixels: 0.5 becomes 750 of 1000.
        EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1000, screen.x, tolerance) << what;
        EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 500, screen.y, tolerance) << what;
        // The projection puts the view depth in w, the same number that the screen point holds in
        // z.
        EXPECT_NEAR(clip.w, screen.z, tolerance) << what;
    }
}

// Projections keep what they share between calls; every change to the camera, its object or a
// parent shows in the next one all the same, as a camera made afresh at the new place projects.
TEST_F(CameraTest, AProjectionFollowsEveryChangeToTheCamera) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; camera and rig
        // come in as arguments.
        void (*change)(Camera& camera, Transform& rig);
    };
    const Case cases[] = {
        {"moved",
         [](Camera& camera, Transform&) {
             camera.transform().setPosition({3, 1, -2});
         }},
        {"turned",
         [](Camera& camera, Transform&) {
             camera.transform().setLocalEulerAngles({0, 30, 0});
         }},
        {"rig moved",
         [](Camera&, Transform& rig) {
             rig.setPosition({-4, 2, 6});
         }},
        {"rig turned",
         [](Camera&, Transform& rig) {
             rig.setLocalEulerAngles({10, 0, 20});
         }},
        {"rig left", [](Camera& camera, Transform&) { camera.transform().setParent(nullptr); }},
        {"field of view", [](Camera& camera, Transform&) { camera.fieldOfView = 40; }},
    };
    const Vector3 point{2, -1, 15};
    for (const Case& testCase : cases) {
        GameObject& rig = scene().createObject("Rig");
        rig.transform().setPosition({1, 0, -5});
        Camera& camera = makeCamera({1, 0, -5}, {0, -10, 0});
        camera.transform().setParent(&rig.transform());
        // The results are dropped on purpose: both calls make the camera work out and keep its
        // shared values before the change, so stale ones would show up afterwards.
        camera.worldToScreenPoint(point);
        camera.screenPointToRay({100, 100});

        testCase.change(camera, rig.transform());
        // Takes the world position and rotation, not the local ones, since the camera may hang
        // under the rig while this one has no parent. It has not projected before, so it has
        // nothing old to reuse.
        Camera& fresh = makeCamera(camera.transform().position(), {0, 0, 0}, "Fresh");
        fresh.transform().setRotation(camera.transform().rotation());
        fresh.fieldOfView = camera.fieldOfView;
        expectNear(camera.worldToScreenPoint(point), fresh.worldToScreenPoint(point),
                   testCase.what);
        expectNear(camera.screenPointToRay({100, 100}).direction,
                   fresh.screenPointToRay({100, 100}).direction, testCase.what);
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAlongTheView) {
    Camera& camera = makeCamera({0, 0, 0}, {0, 0, 0});
    // The origin expected below is this distance straight ahead of the camera.
    camera.nearClipPlane = 0.5f;
    const Ray centre = camera.screenPointToRay({500, 250});
    expectNear(centre.origin, {0, 0, 0.5f}, "origin");
    expectNear(centre.direction, {0, 0, 1}, "direction");
    // At distance 1 the top right corner is 2 to the right and 1 up, hence (2, 1, 1) before
    // normalising.
    const Ray corner = camera.screenPointToRay({1000, 500});
    expectNear(corner.direction, Vector3{2, 1, 1}.normalized(), "to the top right corner");
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMainOnAnActiveObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Made before the others but not marked, so being first in the scene is not enough to become
    // main.
    Camera& unmarked = makeCamera({0, 0, 0}, {0, 0, 0}, "Unmarked");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = makeCamera({0, 0, 0}, {0, 0, 0}, "First");
    Camera& second = makeCamera({0, 0, 0}, {0, 0, 0}, "Second");
    first.isMain = true;
    second.isMain = true;
    EXPECT_EQ(Camera::main(), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Its camera stays enabled and marked; the inactive object alone rules it out.
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again, the first camera is main once more, so the answer follows the present state.
    // The overload that is given the runtime must agree.
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(engine.runtime), &first);
    engine.runtime.destroyImmediate(first.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // The second camera is still marked but inactive, so marking this one leaves exactly one
    // candidate.
    unmarked.isMain = true;
    EXPECT_EQ(Camera::main(), &unmarked);
}

}  // namespace
}  // namespace wakeline::testing
