/*
 * Checks the loading screen's percent text on its own and then a real background load between two
 * scenes written to a scratch folder. LoadLevel is called on the loader in the first scene, and
 * the test runs frames by hand, noting each new text until the second scene takes over. The folder
 * must exist before the engine context is built on it and must outlast the loaded scenes.
 */
#include <fstream>
#include <string>

#include "engine/core/runtime.h"
#include "game/flow/level_loader.h"
#include "tests/game/flow/flow_fixture.h"

namespace wakeline::testing {
namespace {

TEST(LevelLoaderText, CountsUpToOneHundredAtNinetyPercent) {
    struct Case {
        float progress;
        const char* text;
    };
    for (const Case& test :
         {Case{0, "LOADING 0%"}, Case{0.0001f, "LOADING 1%"}, Case{0.45f, "LOADING 50%"},
          Case{0.3f, "LOADING 34%"}, Case{0.9f, "LOADING 100%"}, Case{1, "LOADING 100%"},
          Case{-0.5f, "LOADING 0%"}}) {
        EXPECT_EQ(LevelLoader::progressText(test.progress), test.text) << test.progress;
    }
}

// Two scenes of the build list in a scratch content folder: "Start" with the loader on its
// loading screen, and "Next", big enough to load over several frames.
class LevelLoaderTest : public ::testing::Test {
  protected:
    static constexpr float frame = 1.0f / 30;
    std::filesystem::path content = scratchFolder("wakeline-loader-");
    // The comma expression creates the folder before the context receives its path. It relies on
    // content being declared first.
    EngineContext scratch{(std::filesystem::create_directories(content), content)};

    // The context is destroyed only after this body, so the scenes are unloaded by hand before
    // their folder is deleted.
    ~LevelLoaderTest() override {
        scratch.runtime.scenes().unloadAll();
        std::filesystem::remove_all(content);
    }

    // The modules are registered before the first load, since the start scene names their
    // component types.
    LevelLoaderTest() {
        registerUiModule(scratch);
        registerFlowModule(scratch);
        write("scenes/start.json", R"({"objects": [
            {"name": "Loading", "components": [
                {"type": "Text", "id": "text", "fields": {"text": "idle"}},
                {"type": "LevelLoader", "fields": {"txt": {"ref": "text"}}}]}]})");
        std::string many = R"({"objects": [)";
        // Four times the objects of one loading step, so the load cannot finish in a single frame
        // and intermediate percents become visible.
        for (int index = 0; index < 4 * ContentLoader::objectsPerStep; ++index) {
            many += std::string(index ? "," : "") + R"({"name": "Buoy"})";
        }
        write("scenes/next.json", many + "]}");
        scratch.runtime.scenes().setBuildList(
            {SceneEntry{"Start", "scenes/start.json"}, SceneEntry{"Next", "scenes/next.json"}});
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(scratch.runtime.scenes().loadNow(0)) << lastError();
    }
    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((content / path).parent_path());
        std::ofstream(content / path) << text;
    }
    std::string lastError() const {
        const auto& errors = scratch.runtime.scenes().errors();
        return errors.empty() ? std::string() : errors.back();
    }
    GameObject& loading() { return *scratch.runtime.scenes().activeScene()->findByPath("Loading"); }
};

TEST_F(LevelLoaderTest, LoadsTheNamedSceneInTheBackgroundCountingThePercentUp) {
    Runtime& runtime = scratch.runtime;
    runtime.runFrame(frame);
    // LoadLevel has to set the time scale back to 1, or the next scene would begin frozen.
    runtime.setTimeScale(0);  // frozen by a tutorial panel
    auto& loader = *loading().getComponent<LevelLoader>();
    Text& text = *loading().getComponent<Text>();
    loader.LoadLevel("Next");
    EXPECT_EQ(runtime.masterVolume(), 0);
    EXPECT_EQ(runtime.timeScale(), 1);
    EXPECT_EQ(text.text, "LOADING 0%") << "the first computed value, written in the same call";
    std::vector<std::string> shown{text.text};
    while (runtime.scenes().activeScene()->name() == "Start") {
        runtime.runFrame(frame);
        // The scene is checked again after the frame, before the text is read: once the scene has
        // switched, the reference to the old scene's Text is no longer valid.
        if (runtime.scenes().activeScene()->name() == "Start" && shown.back() != text.text) {
            shown.push_back(text.text);
        }
        // Ends a stuck load with a failure instead of looping forever.
        ASSERT_LT(runtime.time().frameCount, 100) << "the load never finished";
    }
    EXPECT_GT(shown.size(), 2u) << "the percent counted up over several frames";
    // Begins at 1 because the first entry is the 0% written by LoadLevel; the count must not fall
    // back to it.
    for (std::size_t index = 1; index < shown.size(); ++index) {
        EXPECT_NE(shown[index], "LOADING 0%");
    }
    EXPECT_EQ(runtime.scenes().activeScene()->name(), "Next");
    EXPECT_EQ(runtime.timeScale(), 1);
}

TEST_F(LevelLoaderTest, AnUnknownSceneLeavesTheLoadingScreenUp) {
    auto& loader = *loading().getComponent<LevelLoader>();
    ::testing::internal::CaptureStderr();
    // The name is not in the build list. Whatever is written to stderr is captured and dropped;
    // only the scene that stays active is checked.
    loader.LoadLevel("Nowhere");
    scratch.runtime.runFrame(frame);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(scratch.runtime.scenes().activeScene()->name(), "Start");
}

}  // namespace
}  // namespace wakeline::testing
