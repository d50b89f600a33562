#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/engine_context.h"
#include "engine/storage/progress_store.h"

namespace wakeline::testing {

// The engine with the interface, animation, audio, particle, ad network, flow, ads and progress
// modules over a scratch content folder that links the real animation, sounds, templates and
// textures, and a saved-progress file beside them. Scenes are written there as JSON and loaded as
// a level would.
class ProgressFixture : public ::testing::Test {
  protected:
    static constexpr float frame = 1.0f / 30;

    std::filesystem::path contentRoot = scratchContent();
    EngineContext engine{contentRoot};
    ProgressStore store{contentRoot / "progress.txt"};

    ProgressFixture();
    ~ProgressFixture() override;

    // Loads {"objects": objects} as the only scene; fails the test when it does not load.
    void loadScene(const nlohmann::json& objects);
    GameObject& find(const std::string& path) const;
    void runFrames(int count);
    // Frames until the predicate holds (-1 if it does not within the limit).
    long framesUntil(const std::function<bool()>& predicate, long limit = 600);

    Runtime& runtime() { return engine.runtime; }

  private:
    static std::filesystem::path scratchContent();
};

}  // namespace wakeline::testing
