#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/engine_context.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"
#include "platform/platform_input_module.h"

namespace wakeline::testing {

// An engine with input, interface and the platform's input kits, on a 1080 x 1920 screen.
class PlatformInputFixture : public ::testing::Test {
  protected:
    EngineContext engine{std::filesystem::temp_directory_path()};
    Runtime& runtime = engine.runtime;
    Input& input;

    PlatformInputFixture() : input((registerInputModule(engine), *runtime.service<Input>())) {
        registerUiModule(engine);
        registerPlatformInputModule(engine);
    }
    void frame() { runtime.runFrame(1.0f / 30.0f); }
};

}  // namespace wakeline::testing
