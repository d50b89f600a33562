#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/engine_context.h"
#include "engine/core/runtime.h"
#include "tests/game/wire/wire_engine.h"

namespace wakeline::testing {

// An engine with the modules a wire needs (drawing data, physics, primitive objects) and an
// empty scene, plus helpers to place anchors and run frames.
class WireFixture : public ::testing::Test {
  protected:
    EngineContext engine{std::filesystem::temp_directory_path()};
    Scene& scene = prepareWireScene(engine, "Test");

    Transform& anchor(const char* name, Vector3 position) {
        Transform& result = scene.createObject(name).transform();
        result.setPosition(position);
        return result;
    }
    void frame() { engine.runtime.runFrame(1.0f / 30.0f); }
    std::size_t objectCount() const { return scene.objects().size(); }
};

}  // namespace wakeline::testing
