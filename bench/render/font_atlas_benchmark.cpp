// Making a font's atlas at one pixel size, as the interface does the first time a text of that
// size is drawn (the first frame makes several: the menu's title, buttons and counters).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/common/font_atlas.h"
#include "backends/common/text_layout.h"

namespace wakeline::backend {
namespace {

// All of Latin-1 at once, or only the glyphs of the menu's buttons (as the interface draws them).
void fontAtlas(benchmark::State& state, bool menuTextOnly) {
    const std::filesystem::path file =
        std::filesystem::path(WAKELINE_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf";
    const int pixelSize = static_cast<int>(state.range(0));
    const std::vector<std::uint32_t> menu =
        decodeUtf8("LIVERIES SKINS JET SKI RIDER PLAY FREE RIDE +150 COINS SOUND ON");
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
        const FontAtlas& atlas =
            menuTextOnly ? font->atlas(pixelSize, menu) : font->atlas(pixelSize);
        benchmark::DoNotOptimize(atlas.rgba().data());
        side = atlas.width();
    }
    state.counters["side"] = side;
}

void BM_FontAtlasAllGlyphs(benchmark::State& state) {
    fontAtlas(state, false);
}
void BM_FontAtlasMenuText(benchmark::State& state) {
    fontAtlas(state, true);
}
BENCHMARK(BM_FontAtlasAllGlyphs)->Arg(24)->Arg(40)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontAtlasMenuText)->Arg(24)->Arg(40)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wakeline::backend
