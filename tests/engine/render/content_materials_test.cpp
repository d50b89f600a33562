#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/engine_context.h"
#include "engine/core/content_error.h"
#include "engine/render/material.h"
#include "engine/render/render_module.h"

namespace wakeline {
namespace {

// Every material file the game ships loads, textures included, so a scene never stops on one.
TEST(ContentMaterialsTest, EveryMaterialFileLoads) {
    EngineContext engine(findContentRoot());
    registerRenderModule(engine);
    const std::filesystem::path folder = engine.assets.root() / "materials";
    if (!std::filesystem::exists(folder)) {
        GTEST_SKIP() << "no content/materials folder";
    }
    int loaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string path =
            entry.path().lexically_relative(engine.assets.root()).generic_string();
        try {
            EXPECT_FALSE(engine.assets.load<Material>(path)->shaderName().empty()) << path;
            ++loaded;
        } catch (const ContentError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace wakeline
