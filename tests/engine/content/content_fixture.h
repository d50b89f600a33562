#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/engine_context.h"
#include "engine/core/content_error.h"
#include "tests/engine/content/test_components.h"

namespace wakeline::testing {

// An engine over a scratch content folder that each test fills with the files it needs.
class ContentFixture : public ::testing::Test {
  protected:
    std::filesystem::path contentRoot =
        std::filesystem::temp_directory_path() /
        ("wakeline-content-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    EngineContext engine{(std::filesystem::create_directories(contentRoot), contentRoot)};

    ContentFixture() {
        engine.registry.add<Sample>("Sample");
        engine.registry.add<DerivedSample>("DerivedSample");
    }
    ~ContentFixture() override { std::filesystem::remove_all(contentRoot); }

    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((contentRoot / path).parent_path());
        std::ofstream(contentRoot / path) << text;
    }
    // Makes file the only scene of the build list and loads it at once.
    bool loadScene(const std::string& file) {
        engine.runtime.scenes().setBuildList({SceneEntry{"Test", file}});
        return engine.runtime.scenes().loadNow(0);
    }
    std::string lastError() const {
        const auto& errors = engine.runtime.scenes().errors();
        return errors.empty() ? std::string() : errors.back();
    }
    GameObject* find(const std::string& path) const {
        return engine.runtime.scenes().activeScene()->findByPath(path);
    }
};

}  // namespace wakeline::testing
