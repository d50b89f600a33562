#pragma once

#include "engine/render/render_module.h"
#include "engine/render/render_system.h"
#include "tests/engine/content/content_fixture.h"

namespace wakeline::testing {

// A scratch content folder with the render module registered and an empty active scene.
class RenderFixture : public ContentFixture {
  protected:
    RenderFixture() { registerRenderModule(engine); }

    Scene& scene() {
        if (!engine.runtime.scenes().activeScene()) {
            engine.runtime.scenes().loadEmpty("Test");
        }
        return *engine.runtime.scenes().activeScene();
    }
    RenderSystem& renderSystem() { return *engine.runtime.system<RenderSystem>(); }
};

}  // namespace wakeline::testing
