#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_module.h"
#include "engine/content/engine_context.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "game/flow/flow_module.h"
#include "platform/analytics.h"
#include "platform/platform_module.h"

namespace wakeline::testing {

// A folder below the system's temporary folder named after the running test.
inline std::filesystem::path scratchFolder(const std::string& prefix) {
    return std::filesystem::temp_directory_path() /
           (prefix + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// How many times step() ran before the predicate held (-1 if it did not within the limit).
template <class Step, class Predicate>
long stepsUntil(Step step, Predicate predicate, long limit) {
    for (long count = 0; count < limit; ++count) {
        if (predicate()) {
            return count;
        }
        step();
    }
    return -1;
}

// The engine with the interface, audio, platform and flow modules over the real content folder,
// a saved-progress store in a scratch folder, and an empty active scene to build objects in.
class FlowFixture : public ::testing::Test {
  protected:
    static constexpr float frame = 1.0f / 30;

    std::filesystem::path folder = scratchFolder("wakeline-flow-");
    EngineContext engine{findContentRoot()};
    std::unique_ptr<ProgressStore> store;
    Scene* scene = nullptr;

    FlowFixture() {
        std::filesystem::remove_all(folder);
        registerUiModule(engine);
        registerAudioModule(engine);
        registerPlatformModule(engine);
        registerFlowModule(engine);
        store = std::make_unique<ProgressStore>(folder / "progress.txt");
        engine.runtime.setService(store.get());
    }
    ~FlowFixture() override {
        engine.runtime.scenes().unloadAll();
        std::filesystem::remove_all(folder);
    }

    Runtime& runtime() { return engine.runtime; }
    Analytics& analytics() { return *engine.runtime.system<Analytics>(); }
    Scene& activeScene() {
        if (scene == nullptr) {
            scene = &engine.runtime.scenes().loadEmpty("Test");
        }
        return *scene;
    }
    // An object created inactive, so its components can be set up before they wake.
    GameObject& dormant(const std::string& name, Transform* parent = nullptr) {
        return activeScene().createObject(name, parent, false);
    }
    GameObject& object(const std::string& name, Transform* parent = nullptr) {
        return activeScene().createObject(name, parent, true);
    }
    Text& textObject(const std::string& name, Transform* parent = nullptr) {
        return object(name, parent).addComponent<Text>();
    }
    void runFrames(int count) {
        for (int index = 0; index < count; ++index) {
            engine.runtime.runFrame(frame);
        }
    }
};

}  // namespace wakeline::testing
