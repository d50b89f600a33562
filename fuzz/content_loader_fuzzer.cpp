// Feeds arbitrary bytes to the content loader as a scene file. Bad content must end in a
// reported load error, never in a crash, a hang or a sanitizer report.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/content/engine_context.h"
#include "tests/engine/content/test_components.h"

namespace {

struct FuzzContent {
    std::filesystem::path root;
    std::unique_ptr<wakeline::EngineContext> context;

    FuzzContent() {
        root = std::filesystem::temp_directory_path() /
               ("wakeline-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "templates" / "thing.json")
            << R"({"object": {"name": "Thing", "components": [{"type": "Sample"}]}})";
        // A template with named children, ids and a nested instance, for overrides to reach.
        std::ofstream(root / "templates" / "boat.json") << R"({"object": {"name": "Boat",
            "id": "boat", "components": [{"type": "Sample", "id": "hull"}, {"type": "Sample"}],
            "children": [{"name": "Mast", "id": "mast"}, {"name": "Oar"}, {"name": "Oar"},
                {"template": "templates/thing.json", "id": "seat", "overrides": {"": {
                    "components": {"Sample": {"fields": {"count": 2}}}}}}]}})";
        context = std::make_unique<wakeline::EngineContext>(root);
        context->registry.add<wakeline::testing::Sample>("Sample");
        context->registry.add<wakeline::testing::DerivedSample>("DerivedSample");
        context->runtime.scenes().setBuildList({{"Fuzz", "scenes/fuzz.json"}});
    }
    ~FuzzContent() {
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzContent content;
    {
        std::ofstream file(content.root / "scenes" / "fuzz.json",
                           std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    wakeline::Runtime& runtime = content.context->runtime;
    if (runtime.scenes().loadNow(0)) {
        runtime.runFrame(1.0f / 60.0f);
    }
    runtime.scenes().unloadAll();
    return 0;
}
