#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/animation/animation_module.h"
#include "engine/content/engine_context.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/storage/progress_store.h"
#include "engine/ui/ui_module.h"
#include "game/progress/characters.h"
#include "game/progress/progress_module.h"

namespace wakeline {
namespace {

constexpr float frameSeconds = 1.0f / 30;

// A scratch content folder that links the real templates, textures, animation and materials.
std::filesystem::path scratchContent() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("wakeline-shop-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path real = WAKELINE_SOURCE_DIR "/content";
    for (const char* shared : {"templates", "textures", "animation", "materials"}) {
        std::filesystem::create_directory_symlink(real / shared, folder / shared);
    }
    return folder;
}

// The shipped tabbed shop alone in a scene, with its saved progress beside it.
struct OpenShop {
    std::filesystem::path saved = scratchContent();
    EngineContext engine{saved};
    ProgressStore store{saved / "progress.txt"};

    OpenShop() {
        registerInputModule(engine);
        registerUiModule(engine);
        registerAnimationModule(engine);
        registerRenderModule(engine);
        registerProgressModule(engine);
        engine.runtime.setService<ProgressStore>(&store);
        std::ofstream(saved / "scene.json")
            << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
                  "children": [{"name": "Shop", "template": "templates/shop/shop.json"}]}]})";
        engine.runtime.scenes().setBuildList({SceneEntry{"Bench", "scene.json"}});
        if (!engine.runtime.scenes().loadNow(0)) {
            throw std::runtime_error(engine.runtime.scenes().errors().back());
        }
        engine.runtime.runFrame(frameSeconds);
    }
    ~OpenShop() {
        engine.runtime.scenes().unloadAll();
        std::filesystem::remove_all(saved);
    }
    Characters& shop() {
        return *engine.runtime.scenes()
                    .activeScene()
                    ->findByPath("Canvas/Shop")
                    ->getComponent<Characters>();
    }
};

// A frame with the shop open on a tab (range 0: liveries, 1: skins): the shop re-reads every
// ownership key of the open tab and restyles every item button each frame.
void BM_FrameWithShopOpen(benchmark::State& state) {
    OpenShop scene;
    state.range(0) == 0 ? scene.shop().OpenGunSelection() : scene.shop().OpenSkinSelection();
    scene.engine.runtime.runFrame(frameSeconds);
    for (auto _ : state) {
        scene.engine.runtime.runFrame(frameSeconds);
    }
}
BENCHMARK(BM_FrameWithShopOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
