#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/engine_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/progress_store.h"

namespace wakeline::testing {

// An engine with every module the rider and its world use, a fresh saved-progress store and a
// scratch content folder for the test's own scenes. The game's real content (animation, sounds,
// templates, textures, materials, meshes) is linked into the scratch folder, so a test scene can
// name it.
class RiderFixture : public ::testing::Test {
  protected:
    RiderFixture();
    ~RiderFixture() override;

    std::filesystem::path contentRoot = scratchFolder();
    EngineContext engine{contentRoot};
    ProgressStore store{contentRoot / "saved" / "progress.txt"};

    Runtime& runtime() { return engine.runtime; }
    void write(const std::string& path, const std::string& text);
    // Writes the scene {"objects": objects} and makes it the only scene, loaded at once; a
    // loading error fails the test with the loader's message.
    void loadScene(const std::string& objects);
    GameObject& find(const std::string& path) const;
    template <class T>
    T& component(const std::string& path) const {
        T* found = find(path).getComponent<T>();
        if (found == nullptr) {
            ADD_FAILURE() << path << " has no such component";
            throw std::runtime_error("missing component");
        }
        return *found;
    }
    // Frames of 1/30 s, the game's rate.
    void runFrames(int count, float seconds = 1.0f / 30);

  private:
    static std::filesystem::path scratchFolder();
};

}  // namespace wakeline::testing
