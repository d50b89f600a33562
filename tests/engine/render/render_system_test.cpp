/*
 * Runs whole engine frames on a 64x32 screen and checks which full-screen passes the render system
 * kept, in what order, with which images and material values, and which image it shows. A test
 * puts cameras and small behaviours into the active scene, calls frame(), then reads
 * passesLastFrame() or the calls a recording device wrote down. Within a frame update() sets an
 * effect's material, onPreRender() comes next, and onRenderImage() blits source to destination,
 * which adds a pass. The content tests build their objects from JSON instead and check the
 * components that come out.
 */
#include "engine/render/render_system.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture2d.h"
#include "tests/engine/render/recording_device.h"
#include "tests/engine/render/render_fixture.h"

namespace wakeline::testing {
namespace {

// An image effect: one pass through its material, which it sets up every frame.
class TintEffect : public Behaviour {
  public:
    std::shared_ptr<Material> material = std::make_shared<Material>("Custom/Tint");
    // Copied into the material by update(), so a new value shows in the passes from the next frame
    // on.
    float strength = 1;
    // Null means nothing is logged. The vector belongs to the test and must outlive the frames run
    // with it.
    std::vector<std::string>* log = nullptr;

    // Runs ahead of the same frame's passes: a strength of 20 set before the first frame() is
    // already in that frame's pass. A _Strength set on the material by hand would be overwritten
    // here.
    void update() override { material->setFloat("_Strength", strength); }
    void onPreRender() override {
        if (log) {
            log->push_back("preRender " + gameObject().name());
        }
    }
    void onRenderImage(RenderTexture& source, RenderTexture& destination) override {
        if (log) {
            log->push_back("image " + material->shaderName());
        }
        // This blit is what turns up in passesLastFrame(), with the shader name and values of this
        // material.
        Graphics::blit(source, destination, *material);
    }
};

// A behaviour on the camera that draws nothing.
class Bystander : public Behaviour {};

// Adds an effect to its own object just before its camera's first frame is drawn.
class LateEffectMaker : public Behaviour {
  public:
    void onPreRender() override {
        // Without this guard another effect would join at the next frame, and the last check of
        // the test that uses this class would find three passes instead of two.
        if (!made) {
            made = true;
            // The effect appears while its camera's frame is already under way, so the chain has
            // to be gathered after the pre-render hooks have run.
            gameObject().addComponent<TintEffect>().material->setShaderName("Made");
        }
    }
    bool made = false;
};

class RenderSystemTest : public RenderFixture {
  protected:
    // Width and height differ, so an image made with the two swapped fails the size checks.
    RenderSystemTest() { engine.runtime.setScreenSize(64, 32); }

    // The scene owns the camera; the reference is good while its object lives. The depth is set
    // after the component was added, so the draw order has to follow the field's present value,
    // not the one it had on being added.
    Camera& makeCamera(const std::string& name, float depth = 0) {
        Camera& camera = scene().createObject(name).addComponent<Camera>();
        camera.depth = depth;
        return camera;
    }
    void frame() { engine.runtime.runFrame(1.0f / 60); }
};

// Three frames in a row: one with strength 20, one with 5, and one with the effect disabled, which
// must leave no pass at all.
TEST_F(RenderSystemTest, AnImageEffectDrawsOnePassPerFrameWithItsMaterialAsItWas) {
    Camera& camera = makeCamera("Main");
    auto& effect = camera.gameObject().addComponent<TintEffect>();
    effect.strength = 20;
    frame();
    ASSERT_EQ(renderSystem().passesLastFrame().size(), 1u);
    const FullScreenPass& pass = renderSystem().passesLastFrame().front();
    EXPECT_EQ(pass.camera.get(), &camera);
    EXPECT_EQ(pass.material.shaderName(), "Custom/Tint");
    EXPECT_EQ(pass.material.getFloat("_Strength"), 20);
    EXPECT_EQ(pass.source->width(), 64);
    EXPECT_EQ(pass.destination->height(), 32);
    // A pass reads one image while it writes the other, so the two must not be the same.
    EXPECT_NE(pass.source, pass.destination);
    EXPECT_EQ(renderSystem().presentedImage(), pass.destination);

    effect.strength = 5;
    frame();
    ASSERT_EQ(renderSystem().passesLastFrame().size(), 1u);
    EXPECT_EQ(renderSystem().passesLastFrame().front().material.getFloat("_Strength"), 5);
    // The total runs on across frames, one pass in each of the two so far, while passesLastFrame()
    // starts afresh.
    EXPECT_EQ(renderSystem().passCountTotal(), 2u);

    effect.setEnabled(false);
    frame();
    EXPECT_TRUE(renderSystem().passesLastFrame().empty());
    EXPECT_EQ(renderSystem().presentedImage(), pass.source) << "the plain picture is shown";
}

// Effects chain: each reads what the one before wrote; one that draws nothing is passed over.
TEST_F(RenderSystemTest, EffectsChainInComponentOrder) {
    Camera& camera = makeCamera("Main");
    auto& first = camera.gameObject().addComponent<TintEffect>();
    // Sits between the two effects, so the second one must still read what the first wrote.
    camera.gameObject().addComponent<Bystander>();
    auto& second = camera.gameObject().addComponent<TintEffect>();
    first.material->setShaderName("First");
    second.material->setShaderName("Second");
    frame();
    const auto& passes = renderSystem().passesLastFrame();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].material.shaderName(), "First");
    EXPECT_EQ(passes[1].material.shaderName(), "Second");
    EXPECT_EQ(passes[1].source, passes[0].destination);
    // As the second pass reads the first one's destination, this says that it does not write to
    // the image it reads.
    EXPECT_NE(passes[1].destination, passes[0].destination);
    EXPECT_EQ(renderSystem().presentedImage(), passes[1].destination);
}

// Effects given to the camera's object after it has drawn frames join the chain: at the next
// frame, or in the same one when added by a pre-render hook.
TEST_F(RenderSystemTest, EffectsAddedLaterJoinTheChain) {
    Camera& camera = makeCamera("Main");
    // Two frames without effects come first, so a list of effects remembered from them would be
    // out of date below.
    frame();
    frame();
    EXPECT_TRUE(renderSystem().passesLastFrame().empty());
    camera.gameObject().addComponent<TintEffect>().material->setShaderName("Second");
    frame();
    ASSERT_EQ(renderSystem().passesLastFrame().size(), 1u);

    // Its hook adds a third behaviour during the next frame; that same frame must already hold
    // both passes, the new one last.
    camera.gameObject().addComponent<LateEffectMaker>();
    frame();
    const auto& passes = renderSystem().passesLastFrame();
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].material.shaderName(), "Second");
    EXPECT_EQ(passes[1].material.shaderName(), "Made");
    frame();
    EXPECT_EQ(renderSystem().passesLastFrame().size(), 2u);
}

// A frame's passes take over the storage of earlier frames' passes: each holds its own material's
// values, none left from a pass that stood in its place before.
TEST_F(RenderSystemTest, APassHoldsOnlyItsOwnMaterialsValues) {
    Camera& camera = makeCamera("Main");
    auto& first = camera.gameObject().addComponent<TintEffect>();
    auto& second = camera.gameObject().addComponent<TintEffect>();
    first.material->setShaderName("First");
    // First has a colour and no texture, Second a texture and no colour, so a value left behind by
    // either shows up in the other.
    first.material->setColor({1, 0, 0, 1});
    first.strength = 3;
    second.material->setShaderName("Second");
    second.material->setMainTexture(std::make_shared<Texture2D>(2, 2));
    frame();
    // With First off, Second's pass moves from index 1 to index 0, where First's pass stood the
    // frame before.
    first.setEnabled(false);
    frame();
    ASSERT_EQ(renderSystem().passesLastFrame().size(), 1u);
    const Material& alone = renderSystem().passesLastFrame().front().material;
    EXPECT_EQ(alone.shaderName(), "Second");
    EXPECT_EQ(alone.floats(), second.material->floats());
    EXPECT_TRUE(alone.colors().empty());
    EXPECT_EQ(alone.mainTexture(), second.material->mainTexture());

    // The same check the other way round: First now takes the place Second's pass just held, and
    // the texture must be gone.
    first.setEnabled(true);
    second.setEnabled(false);
    frame();
    ASSERT_EQ(renderSystem().passesLastFrame().size(), 1u);
    const Material& back = renderSystem().passesLastFrame().front().material;
    EXPECT_EQ(back.shaderName(), "First");
    EXPECT_EQ(back.getFloat("_Strength"), 3);
    EXPECT_EQ(back.color(), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(back.textures().empty());
}

// Late is created before Early, so creation order and depth order disagree and only sorting by
// depth gives the expected log.
TEST_F(RenderSystemTest, PreRenderAndEffectsReachOnlyTheCamerasObjectInDepthOrder) {
    std::vector<std::string> log;
    Camera& late = makeCamera("Late", 1);
    Camera& early = makeCamera("Early", -1);
    // Has an effect but no camera, so neither of its hooks may reach the log.
    GameObject& elsewhere = scene().createObject("Elsewhere");
    for (GameObject* object : {&late.gameObject(), &early.gameObject(), &elsewhere}) {
        object->addComponent<TintEffect>().log = &log;
    }
    frame();
    // One camera's hooks and effects are finished before the next camera begins.
    EXPECT_EQ(log, (std::vector<std::string>{"preRender Early", "image Custom/Tint",
                                             "preRender Late", "image Custom/Tint"}));
    ASSERT_EQ(renderSystem().passesLastFrame().size(), 2u);
    EXPECT_EQ(renderSystem().passesLastFrame()[1].camera.get(), &late);

    log.clear();
    // An inactive object's camera drops out of the frame, along with the hooks on that object.
    late.gameObject().setActive(false);
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"preRender Early", "image Custom/Tint"}));
}

// Lowest depth first; cameras of equal depth in the order they woke.
TEST_F(RenderSystemTest, CamerasDrawInDepthOrderAndEqualDepthsInWakingOrder) {
    // The equal depths are scattered: the three cameras of depth 2 are made first, fourth and
    // sixth, so a sort that does not keep the order of equals can mix them up.
    for (const auto& [name, depth] : std::vector<std::pair<std::string, float>>{
             {"HighA", 2}, {"Low", -1}, {"MidA", 0}, {"HighB", 2}, {"MidB", 0}, {"HighC", 2}}) {
        makeCamera(name, depth);
    }
    std::vector<std::string> order;
    // Asked without running a frame: the cameras count as awake as soon as they are created.
    for (Camera* camera : renderSystem().camerasInDrawOrder()) {
        order.push_back(camera->gameObject().name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Low", "MidA", "MidB", "HighA", "HighB", "HighC"}));
}

TEST_F(RenderSystemTest, TheDeviceDrawsRunsPassesAndPresentsInOrder) {
    RecordingDevice device;
    // The runtime gets a plain pointer to this local object, which is why it is taken back at the
    // end of the test.
    engine.runtime.setService<GraphicsDevice>(&device);
    Camera& back = makeCamera("Back", 0);
    makeCamera("Front", 1).gameObject().addComponent<TintEffect>();
    (void)back;
    frame();
    // Two cameras draw, but the finished image is presented once, after the last pass.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"draw Back 64x32", "draw Front 64x32",
                                                      "pass Custom/Tint", "present 64"}));
    // The device is destroyed when this test body ends, before the fixture's engine; without this
    // line the engine would keep a dangling pointer.
    engine.runtime.setService<GraphicsDevice>(nullptr);
}

TEST_F(RenderSystemTest, ScreenSizeChangesResizeTheImages) {
    makeCamera("Main").gameObject().addComponent<TintEffect>();
    frame();
    // From wide to tall between two frames; the images made for 64x32 may not be used again at
    // their old size.
    engine.runtime.setScreenSize(20, 40);
    frame();
    const FullScreenPass& pass = renderSystem().passesLastFrame().front();
    EXPECT_EQ(pass.source->width(), 20);
    EXPECT_EQ(pass.destination->height(), 40);
}

TEST_F(RenderSystemTest, ReportNamesTheMainCameraAndThePasses) {
    Camera& camera = makeCamera("Main");
    camera.isMain = true;
    camera.gameObject().addComponent<TintEffect>();
    frame();
    nlohmann::json section;
    renderSystem().report(section);
    EXPECT_EQ(renderSystem().reportName(), "render");
    EXPECT_EQ(section["mainCamera"], "Main");
    EXPECT_EQ(section["cameras"], 1);
    // One array element for one pass, an object with the camera's and the shader's name.
    EXPECT_EQ(section["passesLastFrame"],
              nlohmann::json::array({{{"camera", "Main"}, {"shader", "Custom/Tint"}}}));
    EXPECT_EQ(section["passCountTotal"], 1);
}

TEST_F(RenderSystemTest, ContentBuildsMeshObjectsAndCameras) {
    // The mesh and the texture are put straight into the asset store under their paths, so they
    // need no file; the material is read from the JSON written here.
    engine.assets.add(typeid(Mesh), "meshes/box", primitiveMesh(PrimitiveType::cube));
    write("materials/red.json", R"({"colors": {"_Color": [1, 0, 0, 1]}})");
    engine.assets.add(typeid(Texture2D), "textures/suit.png", std::make_shared<Texture2D>(2, 2));
    write("scenes/objects.json", R"({"objects": [
        {"name": "Box", "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/box"}},
            {"type": "MeshRenderer", "fields": {"materials": ["materials/red.json"]}}]},
        {"name": "Rider", "components": [{"type": "SkinnedMeshRenderer", "fields": {
            "sharedMesh": "meshes/box", "materials": ["materials/red.json"]}}]},
        {"name": "Eye", "components": [{"type": "Camera", "fields": {
            "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 500, "isMain": true}}]}]})");
    ASSERT_TRUE(loadScene("scenes/objects.json")) << lastError();
    const auto* filter = find("Box")->getComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->sharedMesh);
    // A cube of 6 faces with 4 vertices each gives 24; its 8 corners are not shared between faces.
    EXPECT_EQ(filter->sharedMesh->vertexCount(), 24);
    EXPECT_EQ(find("Box")->getComponent<MeshRenderer>()->sharedMaterial()->color(), Color::red());
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().name(), "Eye");
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 500);

    nlohmann::json state;
    filter->reportState(state);
    // The mesh's own name, not the path "meshes/box" it was loaded by.
    EXPECT_EQ(state["mesh"], "Cube");
    EXPECT_EQ(state["vertexCount"], 24);

    // The rider's own material gets the skin; the box keeps the shared red one.
    auto* skinned = find("Rider")->getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    // Both objects name the same path and must get the very same mesh, not two copies.
    EXPECT_EQ(skinned->sharedMesh, filter->sharedMesh);
    skinned->material()->setMainTexture(engine.assets.load<Texture2D>("textures/suit.png"));
    nlohmann::json riderState;
    skinned->reportState(riderState);
    EXPECT_EQ(riderState["material"]["mainTexture"], "textures/suit.png");
    EXPECT_FALSE(riderState["material"].contains("path")) << "its own copy has no file";
    nlohmann::json boxState;
    // Read after the rider's material was changed: the box must still show the file's path and
    // colour, and no texture.
    find("Box")->getComponent<MeshRenderer>()->reportState(boxState);
    EXPECT_EQ(boxState["material"]["path"], "materials/red.json");
    EXPECT_EQ(boxState["material"]["color"], nlohmann::json({1, 0, 0, 1}));
    EXPECT_FALSE(boxState["material"].contains("mainTexture"));
}

TEST_F(RenderSystemTest, AnUnknownMeshOrMaterialStopsTheScene) {
    write("scenes/bad.json", R"({"objects": [{"name": "Box", "components": [
        {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/teapot"}}]}]})");
    EXPECT_FALSE(loadScene("scenes/bad.json"));
    // The error points into the file: first object, its first component, the field sharedMesh.
    EXPECT_NE(lastError().find("/objects/0/components/0/fields/sharedMesh"), std::string::npos)
        << lastError();
}

}  // namespace
}  // namespace wakeline::testing
