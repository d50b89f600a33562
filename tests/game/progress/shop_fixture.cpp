/*
 * Gives each shop test an engine of its own and a small menu scene to act on. The members create
 * the scratch folder, engine and store, the constructor registers the modules and services, and
 * loadShop writes the scene around the chosen template and loads it. Tests then move time with
 * runFrames and reach objects by path with find or tap. The destructor takes down the scene and
 * then the folder.
 */
#include "tests/game/progress/shop_fixture.h"

#include <unistd.h>
#include <fstream>

#include "engine/animation/animation_module.h"
#include "engine/audio/audio_module.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_queries.h"
#include "game/ads/ads_module.h"
#include "game/flow/flow_module.h"
#include "game/progress/progress_module.h"
#include "game/rider/rider_module.h"
#include "platform/ad_network.h"
#include "platform/ad_network_module.h"
#include "platform/platform_module.h"

namespace wakeline::testing {

namespace {

// A file that cannot be opened reads as empty input, on which the parser throws, so a wrong
// template path ends the test with an exception.
nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream stream(file);
    return nlohmann::json::parse(stream);
}

// Points the MainPanel fields of the shop behaviours at the scene's menu and, where the scene
// sets it (the split panels), AD at the scene's ad actions.
void connectToScene(nlohmann::json& object) {
    // Looks at the components of the shop's root object, not at its children. The fields entry is
    // created when a component has none.
    for (nlohmann::json& component : object["components"]) {
        const std::string type = component["type"];
        if (type == "Characters" || type == "CharacterSKI" || type == "CharacterSKIN") {
            component["fields"]["MainPanel"] = {{"ref", "mainPanel"}};
        }
        if (type == "CharacterSKI" || type == "CharacterSKIN") {
            component["fields"]["AD"] = {{"ref", "adHandler"}};
        }
    }
}

nlohmann::json stretched() {
    return {{"type", "RectTransform"},
            {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}};
}

// The id belongs to the MeshRenderer and not to the object, so a reference to "SkiL" gives the
// AnimationHandler the renderer it paints.
nlohmann::json jetSkiMesh(const std::string& name) {
    return {{"name", name},
            {"components",
             {{{"type", "MeshRenderer"},
               {"id", name},
               {"fields", {{"materials", {"materials/rider/jet_ski.json"}}}}}}}};
}

}  // namespace

std::filesystem::path ShopFixture::scratchContent() {
    // The process id keeps test runs in parallel apart. A parameterised test's name contains a
    // slash, which makes a nested folder, so the parents have to be created as well.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wakeline-shop-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path real = WAKELINE_SOURCE_DIR "/content";
    // Linking avoids a copy of the content for each test, while the scene and progress files are
    // written beside the links. A folder that does not exist is skipped.
    for (const char* shared : {"animation", "templates", "textures", "materials", "fonts"}) {
        if (std::filesystem::exists(real / shared)) {
            std::filesystem::create_directory_symlink(real / shared, folder / shared);
        }
    }
    return folder;
}

ShopFixture::ShopFixture() {
    registerInputModule(engine);
    registerUiModule(engine);
    registerAnimationModule(engine);
    registerAudioModule(engine);
    registerPlatformModule(engine);
    registerAdNetworkModule(engine);
    registerRenderModule(engine);
    registerFlowModule(engine);
    registerRiderModule(engine);
    registerAdsModule(engine);
    registerProgressModule(engine);
    // The runtime gets the address of the fixture's own store, which tests also write to directly,
    // so both sides see the same saved values.
    engine.runtime.setService<ProgressStore>(&store);
    AdNetworkSettings settings;
    settings.device = DevicePlatform::android;
    // The delay of 0.1 s is three frames, which tests must let pass before they expect a banner.
    settings.loadDelaySeconds = 0.1;
    settings.initializationSeconds = 0;
    engine.runtime.service<AdNetwork>()->setSettings(settings);
}

ShopFixture::~ShopFixture() {
    // The store is declared after the engine and is therefore destroyed before it. Unloading here
    // lets the scene's objects go while the store still exists.
    engine.runtime.scenes().unloadAll();
    // remove_all deletes the links themselves and does not follow them, so the real content stays.
    std::filesystem::remove_all(contentRoot);
}

void ShopFixture::loadShop(const std::string& templatePath) {
    nlohmann::json shop = readJson(contentRoot / templatePath)["object"];
    connectToScene(shop);

    nlohmann::json models = nlohmann::json::array();
    nlohmann::json modelRefs = nlohmann::json::array();
    // Models and references are filled in the same order, so position i in Characters is skin i.
    // The rider is added to the models after the loop and thus becomes a child of the rig without
    // counting as a skin.
    for (int skin = 0; skin < 6; ++skin) {
        const std::string name = "Model" + std::to_string(skin);
        models.push_back({{"name", name}, {"id", name}});
        modelRefs.push_back({{"ref", name}});
    }
    nlohmann::json rider = {
        {"name", "Rider"},
        {"components",
         {{{"type", "AnimationHandler"},
           {"fields",
            {{"GetJetTextures",
              {"textures/liveries/livery_0.png", "textures/liveries/livery_1.png",
               "textures/liveries/livery_2.png", "textures/liveries/livery_3.png",
               "textures/liveries/livery_4.png"}},
             {"WaterJetSkiL", {{"ref", "SkiL"}}},
             {"WaterJetSkiHandleL", {{"ref", "HandleL"}}},
             {"WaterJetSkiR", {{"ref", "SkiR"}}},
             {"WaterJetSkiHandleR", {{"ref", "HandleR"}}}}}}}},
        {"children",
         {jetSkiMesh("SkiL"), jetSkiMesh("HandleL"), jetSkiMesh("SkiR"), jetSkiMesh("HandleR")}}};
    models.push_back(rider);

    const nlohmann::json objects = {
        {{"name", "ADManager"}, {"template", "templates/ads/ad_manager.json"}},
        {{"name", "ADHandler"}, {"id", "adHandler"}, {"template", "templates/ads/ad_handler.json"}},
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}, stretched()}},
         {"children",
          {{{"name", "MainPanel"},
            {"id", "mainPanel"},
            {"components",
             {stretched(),
              {{"type", "Animator"},
               {"fields", {{"controller", "animation/popup/popup.json"}, {"unscaledTime", true}}}},
              {{"type", "Popup"}}}}},
           shop}}},
        {{"name", "Rig"},
         {"components", {{{"type", "SkiController"}, {"fields", {{"Characters", modelRefs}}}}}},
         {"children", models}}};

    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene is loaded from it.
    std::ofstream(contentRoot / "scene.json") << nlohmann::json{{"objects", objects}}.dump(2);
    // The list has one entry, which makes the shop menu scene number 0.
    engine.runtime.scenes().setBuildList({SceneEntry{"Menu", "scene.json"}});
    if (!engine.runtime.scenes().loadNow(0)) {
        const auto& errors = engine.runtime.scenes().errors();
        FAIL() << (errors.empty() ? std::string("the scene did not load") : errors.back());
    }
}

GameObject& ShopFixture::find(const std::string& path) const {
    GameObject* found = nullptr;
    for (Scene* scene : engine.runtime.loadedScenes()) {
        if ((found = scene->findByPath(path)) != nullptr) {
            return *found;
        }
    }
    // The caller needs a reference, so there is nothing to return for a missing path: the failure
    // names the path and the exception stops the test.
    ADD_FAILURE() << "no object " << path;
    throw std::runtime_error("missing object " + path);
}

void ShopFixture::runFrames(int count) {
    for (int index = 0; index < count; ++index) {
        engine.runtime.runFrame(frame);
    }
}

// The centre is worked out once, before the press, and used for the release too. A tap takes two
// frames, so animations and timers that are already running move on by 1/15 s.
void ShopFixture::tap(const std::string& path) {
    const auto rect = screenRectOf(find(path));
    ASSERT_TRUE(rect.has_value()) << path << " is not on the interface";
    Input& input = *engine.runtime.system<Input>();
    input.pointerDown(rect->center());
    runFrames(1);
    input.pointerUp(rect->center());
    runFrames(1);
}

int ShopFixture::visibleBanners() const {
    return engine.runtime.service<AdNetwork>()->visibleBannerCount();
}

}  // namespace wakeline::testing
