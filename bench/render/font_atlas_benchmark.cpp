// Making a font's atlas at one pixel size, as the interface does the first time a text of that
// size is drawn (the first frame makes several: the menu's title, buttons and counters).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/common/font_atlas.h"

namespace wakeline::backend {
namespace {

void BM_FontAtlas(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::path(WAKELINE_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf";
    const int pixelSize = static_cast<int>(state.range(0));
    int side = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        std::unique_ptr<Font> font = Font::load(file, error);
        if (!font) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        const FontAtlas& atlas = font->atlas(pixelSize);
        benchmark::DoNotOptimize(atlas.rgba().data());
        side = atlas.width();
    }
    state.counters["side"] = side;
}
BENCHMARK(BM_FontAtlas)->Arg(24)->Arg(40)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wakeline::backend
