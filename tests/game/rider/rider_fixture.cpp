/*
 * Builds the engine that the rider tests run on and takes it down again. Construction prepares a
 * scratch content folder, registers the modules and hands the runtime the progress store; a test
 * then writes a scene file, loads it and steps frames by hand. Lookups that miss record a failure
 * and throw, so a test ends there instead of using a null object.
 */
#include "tests/game/rider/rider_fixture.h"

#include "engine/animation/animation_module.h"
#include "engine/audio/audio_module.h"
#include "engine/input/input_module.h"
#include "engine/particles/particles_module.h"
#include "engine/physics/physics_module.h"
#include "engine/primitives/primitives_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"
#include "game/effects/effects_module.h"
#include "game/flow/flow_module.h"
#include "game/rider/rider_module.h"
#include "game/wire/wire_module.h"
#include "platform/platform_input_module.h"
#include "platform/platform_module.h"

namespace wakeline::testing {

// Runs as the initializer of contentRoot, the first member, because engine and store are both
// constructed from that path. The process id separates test programs running at once, the test
// name separates tests within one program.
std::filesystem::path RiderFixture::scratchFolder() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wakeline-rider-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left; a missing folder is no
    // error.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path real = WAKELINE_SOURCE_DIR "/content";
    // These folders are links, so a write() to a path below one of them would land in the real
    // content.
    for (const char* shared : {"animation", "sounds", "templates", "textures", "materials", "meshes"}) {
        if (std::filesystem::exists(real / shared)) {
            std::filesystem::create_directory_symlink(real / shared, folder / shared);
        }
    }
    return folder;
}

RiderFixture::RiderFixture() {
    registerInputModule(engine);
    registerUiModule(engine);
    registerPlatformInputModule(engine);
    registerPhysicsModule(engine);
    registerAnimationModule(engine);
    registerParticlesModule(engine);
    registerAudioModule(engine);
    registerPlatformModule(engine);
    registerRenderModule(engine);
    registerPrimitivesModule(engine);
    registerWireModule(engine);
    registerFlowModule(engine);
    registerRiderModule(engine);
    // The splashes and bursts the riders copy clear themselves.
    registerEffectsModule(engine);
    engine.runtime.setService<ProgressStore>(&store);
}

RiderFixture::~RiderFixture() {
    // Scenes go while store is still alive: members are destroyed after this body, store before
    // engine.
    engine.runtime.scenes().unloadAll();
    // Deletes the links themselves, not the content they point to.
    std::filesystem::remove_all(contentRoot);
}

// The stream does not create folders, so the parent comes first. An existing file is replaced, and
// the temporary stream closes at the end of its statement, so the text is written out before a
// load reads it.
void RiderFixture::write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((contentRoot / path).parent_path());
    std::ofstream(contentRoot / path) << text;
}

// FAIL() returns from this function only; the calling test carries on after a failed load.
void RiderFixture::loadScene(const std::string& objects) {
    write("scene.json", "{\"objects\": " + objects + "}");
    engine.runtime.scenes().setBuildList({SceneEntry{"Test", "scene.json"}});
    if (!engine.runtime.scenes().loadNow(0)) {
        const auto& errors = engine.runtime.scenes().errors();
        FAIL() << (errors.empty() ? std::string("the scene did not load") : errors.back());
    }
}

// Needs a loaded scene. FAIL() cannot be used in a function that returns a value, hence
// ADD_FAILURE and a throw.
GameObject& RiderFixture::find(const std::string& path) const {
    GameObject* found = engine.runtime.scenes().activeScene()->findByPath(path);
    if (found == nullptr) {
        ADD_FAILURE() << "no object " << path;
        throw std::runtime_error("missing object " + path);
    }
    return *found;
}

void RiderFixture::runFrames(int count, float seconds) {
    for (int frame = 0; frame < count; ++frame) {
        engine.runtime.runFrame(seconds);
    }
}

}  // namespace wakeline::testing
