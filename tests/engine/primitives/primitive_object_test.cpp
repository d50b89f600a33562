/*
 * Checks the objects that createPrimitive builds: their mesh, material and collider, and where
 * rays meet that collider. With the engine's modules registered, the meshes and the material come
 * from the asset store, so objects of one shape, scene files and direct loads all end up with the
 * same mesh. With a bare runtime each object gets a mesh of its own instead. Sharing is tested by
 * comparing pointers, not contents.
 */
#include "engine/primitives/primitive_object.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sphere_collider.h"
#include "engine/primitives/primitives_module.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {
namespace {

// Every bit set, so the rays below leave out no layer.
constexpr LayerMask everyLayer = ~LayerMask{0};

class PrimitiveObjectTest : public ContentFixture {
  protected:
    // Registers the modules before the scene is loaded, so that their components and built-in
    // assets are there when the first object is made.
    PrimitiveObjectTest() {
        registerPhysicsModule(engine);
        registerRenderModule(engine);
        registerPrimitivesModule(engine);
        engine.runtime.scenes().loadEmpty("Test");
    }
    // Dereferences the active scene, so a scene must be loaded; the constructor sees to that, and
    // it follows along when a test loads another.
    Scene& scene() { return *engine.runtime.scenes().activeScene(); }
};

// What each shape is built from: the collider that matches it.
struct ShapeCase {
    PrimitiveType type;
    // Expected both as the name of the object and as the name of its mesh.
    const char* name;
    const char* collider;
};

const ShapeCase shapes[] = {
    {PrimitiveType::sphere, "Sphere", "SphereCollider"},
    {PrimitiveType::capsule, "Capsule", "CapsuleCollider"},
    {PrimitiveType::cylinder, "Cylinder", "MeshCollider"},
    {PrimitiveType::cube, "Cube", "BoxCollider"},
    {PrimitiveType::plane, "Plane", "MeshCollider"},
    {PrimitiveType::quad, "Quad", "MeshCollider"},
};

// Turns the collider into text, so that one comparison covers type and size and a mismatch says
// what was wrong. The texts for wrong sizes match no entry of the table. Returns at the first type
// found; that there is no second collider is checked separately.
std::string colliderName(const GameObject& object) {
    if (auto* sphere = object.getComponent<SphereCollider>()) {
        return sphere->radius() == 0.5f ? "SphereCollider" : "SphereCollider of a wrong size";
    }
    if (auto* capsule = object.getComponent<CapsuleCollider>()) {
        // Radius 0.5 and height 2 give a capsule from -1 to 1 along its axis; the rays further
        // down confirm that direction 1 is y.
        return capsule->radius() == 0.5f && capsule->height() == 2 && capsule->direction() == 1
                   ? "CapsuleCollider"
                   : "CapsuleCollider of a wrong size";
    }
    if (auto* box = object.getComponent<BoxCollider>()) {
        return box->size() == Vector3::one() ? "BoxCollider" : "BoxCollider of a wrong size";
    }
    if (auto* mesh = object.getComponent<MeshCollider>()) {
        // Dereferenced without a check, so a mesh collider must come with a mesh filter; the
        // caller asserts that before it calls.
        const auto* filter = object.getComponent<MeshFilter>();
        return mesh->sharedMesh() == filter->sharedMesh ? "MeshCollider"
                                                        : "MeshCollider on another mesh";
    }
    return "no collider";
}

TEST_F(PrimitiveObjectTest, EachShapeHasItsSharedMeshTheDefaultMaterialAndItsCollider) {
    for (const ShapeCase& shape : shapes) {
        SCOPED_TRACE(shape.name);
        GameObject& object = createPrimitive(shape.type, scene());
        EXPECT_EQ(object.name(), shape.name);
        EXPECT_EQ(object.transform().parent(), nullptr);
        const auto* filter = object.getComponent<MeshFilter>();
        // Stops the test here, since the lines below dereference both pointers.
        ASSERT_TRUE(filter && filter->sharedMesh);
        // Equal pointers mean that the object holds the very mesh that the store hands out, not a
        // copy.
        EXPECT_EQ(filter->sharedMesh, engine.assets.load<Mesh>(primitiveMeshPath(shape.type)));
        EXPECT_EQ(filter->sharedMesh->name, shape.name);
        const auto* renderer = object.getComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->sharedMaterial());
        EXPECT_EQ(renderer->sharedMaterial(),
                  engine.assets.load<Material>(std::string(defaultMaterialPath)));
        EXPECT_EQ(colliderName(object), shape.collider);
        // Counted through the base class, so an extra collider of another type would show too.
        EXPECT_EQ(object.getComponents<Collider>().size(), 1u);
    }
}

// Where rays meet each shape's collider: tops at half the height, sides at 0.5 from the axis.
TEST_F(PrimitiveObjectTest, TheCollidersHaveTheShapesOfTheMeshes) {
    struct RayCase {
        PrimitiveType type;
        const char* what;
        Vector3 origin;
        Vector3 direction;
        Vector3 expectedPoint;
    };
    // Several rays are chosen to tell similar shapes apart. At x = 0.3 the cylinder's flat top is
    // met at y = 1, where a capsule's dome would only reach 0.5 + 0.4 = 0.9. At y = 0.9 the
    // cylinder's side is still 0.5 out, where the dome has narrowed to 0.3. The capsule's own side
    // is tried at 0.4, within its straight part, which ends at 0.5.
    const RayCase rays[] = {
        {PrimitiveType::sphere, "sphere top", {0, 10, 0}, Vector3::down(), {0, 0.5f, 0}},
        {PrimitiveType::sphere, "sphere side", {-5, 0, 0}, Vector3::right(), {-0.5f, 0, 0}},
        {PrimitiveType::capsule, "capsule top", {0, 10, 0}, Vector3::down(), {0, 1, 0}},
        {PrimitiveType::capsule, "capsule side", {-5, 0.4f, 0}, Vector3::right(), {-0.5f, 0.4f, 0}},
        {PrimitiveType::cylinder, "cylinder top", {0.3f, 10, 0}, Vector3::down(), {0.3f, 1, 0}},
        {PrimitiveType::cylinder,
         "cylinder side",
         {-5, 0.9f, 0},
         Vector3::right(),
         {-0.5f, 0.9f, 0}},
        {PrimitiveType::cube, "cube top", {0, 10, 0}, Vector3::down(), {0, 0.5f, 0}},
        {PrimitiveType::cube, "cube side", {-5, 0, 0}, Vector3::right(), {-0.5f, 0, 0}},
        {PrimitiveType::plane,
         "plane near its edge",
         {4.9f, 10, -4.9f},
         Vector3::down(),
         {4.9f, 0, -4.9f}},
        {PrimitiveType::quad, "quad front", {0.4f, 0.4f, -5}, Vector3::forward(), {0.4f, 0.4f, 0}},
    };
    for (const RayCase& ray : rays) {
        SCOPED_TRACE(ray.what);
        GameObject& object = createPrimitive(ray.type, scene());
        RaycastHit hit;
        // A length of 20 is ample, as the rays start 10 or less from the origin. No physics step
        // comes before the ray, so a new collider has to be found at once.
        ASSERT_TRUE(physics().raycast(ray.origin, ray.direction, 20, everyLayer, false, &hit));
        EXPECT_EQ(&hit.collider->gameObject(), &object);
        // The round meshes are polygons: their sides sit a hair inside the circle.
        EXPECT_NEAR(hit.point.x, ray.expectedPoint.x, 1e-2f);
        EXPECT_NEAR(hit.point.y, ray.expectedPoint.y, 1e-3f);
        EXPECT_NEAR(hit.point.z, ray.expectedPoint.z, 1e-3f);
        // The objects are all made at the same place, so one left behind could catch the next
        // shape's ray. Destroying it immediately takes it out before the next turn of the loop.
        engine.runtime.destroyImmediate(object);
    }
}

// The wire generator's use: a temporary object lends its mesh and is destroyed at once.
TEST_F(PrimitiveObjectTest, TheMeshOutlivesATemporaryObject) {
    GameObject& temporary = createPrimitive(PrimitiveType::cube, scene());
    // A copy of the shared pointer, taken before the object goes, keeps the mesh alive on its own.
    const std::shared_ptr<Mesh> mesh = temporary.getComponent<MeshFilter>()->sharedMesh;
    engine.runtime.destroyImmediate(temporary);
    EXPECT_EQ(mesh->vertexCount(), 24);
    EXPECT_EQ(mesh->vertices().size(), 24u);
    EXPECT_TRUE(mesh->isReadable());
}

TEST_F(PrimitiveObjectTest, ScenesNameTheBuiltInMeshesByPath) {
    // The scene gives the meshes by asset path alone; no primitive object takes part in loading
    // it.
    write("scenes/shapes.json", R"({"objects": [
        {"name": "Ball", "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/primitives/sphere"}}]},
        {"name": "Floor", "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/primitives/plane"}}]}]})");
    // On failure the loader's message is shown, and the test ends before it would look for objects
    // that are not there.
    ASSERT_TRUE(loadScene("scenes/shapes.json")) << lastError();
    const auto ball = find("Ball")->getComponent<MeshFilter>()->sharedMesh;
    EXPECT_EQ(ball, engine.assets.load<Mesh>("meshes/primitives/sphere"));
    EXPECT_EQ(find("Floor")->getComponent<MeshFilter>()->sharedMesh->vertexCount(), 121);
    // Checks the other direction: a primitive made after the scene was loaded joins the mesh that
    // the scene already uses.
    EXPECT_EQ(
        createPrimitive(PrimitiveType::sphere, scene()).getComponent<MeshFilter>()->sharedMesh,
        ball);
}

// Uses a plain Runtime without the fixture, so no module has been registered and no store can
// supply meshes.
TEST(PrimitiveObjectWithoutAssetsTest, EachObjectGetsItsOwnMeshAndMaterial) {
    Runtime runtime;
    Scene& scene = runtime.scenes().loadEmpty("Bare");
    GameObject& first = createPrimitive(PrimitiveType::cylinder, scene);
    GameObject& second = createPrimitive(PrimitiveType::cylinder, scene);
    const auto firstMesh = first.getComponent<MeshFilter>()->sharedMesh;
    EXPECT_NE(firstMesh, second.getComponent<MeshFilter>()->sharedMesh);
    // Though the mesh is not shared between objects, collider and filter of one object must still
    // agree on it.
    EXPECT_EQ(first.getComponent<MeshCollider>()->sharedMesh(), firstMesh);
    EXPECT_EQ(first.getComponent<MeshRenderer>()->sharedMaterial()->color(), Color::white());
}

}  // namespace
}  // namespace wakeline::testing
