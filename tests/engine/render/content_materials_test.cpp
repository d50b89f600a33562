#include <string>

#include <gtest/gtest.h>

#include "engine/content/engine_context.h"
#include "engine/core/content_error.h"
#include "engine/render/material.h"
#include "engine/render/render_module.h"
#include "tests/engine/render/content_files.h"

namespace wakeline {
namespace {

// Every material file the game ships loads, textures included, so a scene never stops on one.
TEST(ContentMaterialsTest, EveryMaterialFileLoads) {
    EngineContext engine(findContentRoot());
    registerRenderModule(engine);
    const auto paths = contentFilesUnder(engine.assets, "materials", ".json");
    ASSERT_FALSE(paths.empty()) << "no material files under content/materials";
    int loaded = 0;
    for (const std::string& path : paths) {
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
