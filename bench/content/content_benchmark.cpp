// Copying a template: a level of the shipped game, thousands of objects, copied whole into an
// empty scene the way a scene load copies its instances. The copy alone is timed (not the
// teardown that follows), and the cost per object says whether it grows in step with the size.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/scratch_game.h"
#include "engine/content/asset_database.h"
#include "engine/reflect/component_registry.h"
#include "engine/reflect/instantiate.h"

namespace wakeline {
namespace {

std::size_t objectsIn(const GameObject& root) {
    std::size_t count = 1;
    for (const Transform* child : root.transform().children()) {
        count += objectsIn(child->gameObject());
    }
    return count;
}

// keptPlan: the plan of the copy kept between copies, as a scene load keeps one per template
// (the template copied again on every load); otherwise worked out afresh, as a copy made
// during play is.
void copyLevel(benchmark::State& state, bool keptPlan) {
    ScratchGame game("content");
    const std::string file = "templates/levels/level" + std::to_string(state.range(0)) + ".json";
    const GameObject& level = game.context().loader.loadTemplate(file);
    const ComponentRegistry& registry = game.context().registry;
    SceneManager& scenes = game.runtime().scenes();
    CopyPlan plan;
    for (auto _ : state) {
        state.PauseTiming();
        Scene& scene = scenes.loadEmpty("Copies");
        state.ResumeTiming();
        benchmark::DoNotOptimize(keptPlan ? &copyObject(level, scene, nullptr, registry, plan)
                                          : &copyObject(level, scene, nullptr, registry));
        state.PauseTiming();
        scenes.loadEmpty("Empty");
        state.ResumeTiming();
    }
    const auto objects = static_cast<double>(objectsIn(level));
    state.counters["objects"] = objects;
    state.counters["perObject"] = benchmark::Counter(
        objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void copyLevelTemplate(benchmark::State& state) {
    copyLevel(state, false);
}
BENCHMARK(copyLevelTemplate)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);
void copyLevelTemplateKeptPlan(benchmark::State& state) {
    copyLevel(state, true);
}
BENCHMARK(copyLevelTemplateKeptPlan)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

// A fresh session over the shipped content: every file read, parsed and decoded the first time,
// the first scene built, as a run of the game starts. Wall time, since the images, sounds and
// meshes decode on worker threads; the teardown is not timed. The CPU figure is the whole
// process's, the workers' included.
void firstLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto game = std::make_unique<ScratchGame>("content-first-load");
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(firstLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Every JSON file of the shipped content parsed from text already in memory, as the first load
// parses each file it reads: the share of a start that goes into turning text into values. The
// values are dropped untimed: a run keeps its documents to the end.
void parseContentFiles(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::path(WAKELINE_SOURCE_DIR) / "content";
    std::vector<std::string> texts;
    std::size_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            texts.push_back(readFileText(entry.path(), entry.path().string()));
            bytes += texts.back().size();
        }
    }
    std::vector<nlohmann::json> values(texts.size());
    for (auto _ : state) {
        for (std::size_t file = 0; file < texts.size(); ++file) {
            values[file] = parseContentJson(texts[file], "bench");
        }
        state.PauseTiming();
        values.assign(texts.size(), nlohmann::json());
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(texts.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(parseContentFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wakeline

BENCHMARK_MAIN();
