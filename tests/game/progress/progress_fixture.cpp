/*
 * Builds an engine with the modules the progress tests need, over a throwaway content folder, and
 * gives tests the means to load a JSON scene, look up objects and advance frames. The constructor
 * registers the modules before a test can load a scene, and the destructor unloads the scenes
 * before deleting the folder.
 */
#include "tests/game/progress/progress_fixture.h"

#include <unistd.h>
#include <fstream>
#include <stdexcept>

#include "engine/animation/animation_module.h"
#include "engine/audio/audio_module.h"
#include "engine/particles/particles_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "game/ads/ads_module.h"
#include "game/flow/flow_module.h"
#include "game/progress/progress_module.h"
#include "platform/ad_network_module.h"

namespace wakeline::testing {

// The process id and test name keep tests running side by side apart. It needs a running test, as
// there is no current test info otherwise. Shared content is linked rather than copied, so the
// scene file is written to the scratch folder and not to the source tree.
std::filesystem::path ProgressFixture::scratchContent() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wakeline-progress-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path real = WAKELINE_SOURCE_DIR "/content";
    for (const char* shared : {"animation", "sounds", "templates", "textures", "materials"}) {
        std::filesystem::create_directory_symlink(real / shared, folder / shared);
    }
    return folder;
}

ProgressFixture::ProgressFixture() {
    registerUiModule(engine);
    registerAnimationModule(engine);
    registerParticlesModule(engine);
    registerAudioModule(engine);
    registerAdNetworkModule(engine);
    registerRenderModule(engine);
    registerFlowModule(engine);
    registerAdsModule(engine);
    registerProgressModule(engine);
    // The service is the fixture's own store, passed by address, so values a test sets before
    // loading are the ones the game reads.
    engine.runtime.setService<ProgressStore>(&store);
}

ProgressFixture::~ProgressFixture() {
    // Scene objects go first, while the engine, the store and the content folder still exist.
    // Deleting the folder then removes the links, not the content they point to.
    engine.runtime.scenes().unloadAll();
    std::filesystem::remove_all(contentRoot);
}

void ProgressFixture::loadScene(const nlohmann::json& objects) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadNow reads it. A later call overwrites it.
    std::ofstream(contentRoot / "scene.json") << nlohmann::json{{"objects", objects}}.dump(1);
    engine.runtime.scenes().setBuildList({SceneEntry{"Test", "scene.json"}});
    if (!engine.runtime.scenes().loadNow(0)) {
        const auto& errors = engine.runtime.scenes().errors();
        // FAIL returns from this function only; the calling test continues unless it checks for a
        // fatal failure.
        FAIL() << (errors.empty() ? std::string("the scene did not load") : errors.back());
    }
}

GameObject& ProgressFixture::find(const std::string& path) const {
    GameObject* found = engine.runtime.scenes().activeScene()->findByPath(path);
    if (found == nullptr) {
        ADD_FAILURE() << "no object " << path;
        // A reference cannot be null, so a missing path ends the test by exception after recording
        // which path it was.
        throw std::runtime_error("missing object " + path);
    }
    return *found;
}

void ProgressFixture::runFrames(int count) {
    for (int index = 0; index < count; ++index) {
        engine.runtime.runFrame(frame);
    }
}

// Returns the number of frames run before the predicate held: 0 if it holds already, -1 if the
// limit runs out. The check comes before each frame, so with a limit of 3 it is made after 0, 1
// and 2 frames, and not after the third.
long ProgressFixture::framesUntil(const std::function<bool()>& predicate, long limit) {
    for (long count = 0; count < limit; ++count) {
        if (predicate()) {
            return count;
        }
        runFrames(1);
    }
    return -1;
}

}  // namespace wakeline::testing
